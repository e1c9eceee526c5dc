// Simple shapes built in code, centred on the origin, for scenery, tests and
// debug drawing. Faces are flat-shaded (the low-poly look); colours white
// unless given.
#pragma once

#include "platform/render/mesh.h"

namespace sl {

MeshData makeBox(const Vec3& size, Color color = {1, 1, 1, 1});
// A flat rectangle in the x-z plane facing +y, split into segments (for fog
// and vertex colour gradients); uvs span 0..uvRepeat.
MeshData makePlane(const Vec2& size, int segments = 1, const Vec2& uvRepeat = {1, 1},
                   Color color = {1, 1, 1, 1});
MeshData makeSphere(float radius, int segments = 12, Color color = {1, 1, 1, 1});
// Along y, base at y = 0.
MeshData makeCylinder(float radius, float height, int segments = 12, Color color = {1, 1, 1, 1});
// Shape by name ("box", "plane", "sphere", "cylinder") for designer data;
// `size` is the box size, the plane's x-z size, the sphere's diameter or the
// cylinder's (diameter, height). Empty data for an unknown name.
MeshData makeShape(const std::string& name, const Vec3& size, Color color = {1, 1, 1, 1});

}  // namespace sl
