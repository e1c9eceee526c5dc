// The audio player's clip lists (assets/audio/audio.json): the input replaces
// the list and is read the way the audio player reads it when it is made, the
// clips it names decoded.
#include "fuzz_support.h"
#include "presentation/audio_clip_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset("audio/audio.json", data, size);
  fuzz::expectLoad([] { (void)readAudioClipLists("audio/audio.json"); });
  return 0;
}
