// Easing functions for tweens: map a tween's linear progress 0..1 to the
// progress of its value. Back and elastic overshoot outside 0..1 on purpose.
#pragma once

#include <optional>
#include <string_view>

namespace sl {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
};

// The ease a tween gets unless it says otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress; exact 0 at t = 0 and 1 at t = 1 for every ease.
float evaluateEase(Ease e, float t);

// "OutQuad", "linear", ... (case-insensitive); empty when unknown.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace sl
