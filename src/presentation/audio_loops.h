// Audio: a scene's own looping clips (ambience, a crowd), each started on a
// child "Audio" before the first frame at the player's sound volume.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class AudioClip;
class AudioSource;
}  // namespace sl

class Audio : public sl::Component {
 public:
  std::vector<std::shared_ptr<sl::AudioClip>> clips;
  std::vector<sl::Ref<sl::AudioSource>> sources;  // the sources it made

  // "clips": paths of sound files under assets/.
  void readFields(sl::FieldReader& r) override;

 protected:
  void start() override;
};
