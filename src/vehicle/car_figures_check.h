// The sane ranges of a car's figures, checked where a car template's fields are
// read: a zero wheel base, a car of 1e30 kg or an acceleration of 1e-30 would
// pass every type check and turn the drive model to NaN a few steps later.
#pragma once

namespace sl {
class FieldReader;
}

// The XCarModel's shape (metres) and the RigidBody on the car's object (kg).
void checkCarModelFigures(const sl::FieldReader& r);
// The XCarController's tuning (m/s², km/h, degrees, seconds, tank units).
void checkCarControllerFigures(const sl::FieldReader& r);
