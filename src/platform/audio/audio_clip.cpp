// Decoding WAV (16- and 8-bit PCM) and OGG Vorbis files into 16-bit samples.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include "stb_vorbis.h"

namespace sl {
namespace {

constexpr size_t kMaxSoundFileBytes = 64u << 20;  // far above any clip the game ships

// The file's bytes; a missing file, a folder or one too large is a DataError.
std::vector<unsigned char> readFile(const std::string& relative) {
  // The error_code overload turns a failed lookup into false, so it ends in this DataError rather
  // than a filesystem_error.
  std::error_code ec;
  const auto path = Assets::path(relative);
  if (!std::filesystem::is_regular_file(path, ec)) throw DataError(relative + ": sound file not found");
  const std::string bytes = readBoundedFile(path.string(), kMaxSoundFileBytes, relative);
  return {bytes.begin(), bytes.end()};
}

// Little-endian reads that work at any alignment. The top byte is widened to uint32_t first
// because shifting a value of 128 or more by 24 would overflow int. Bytes 44 AC 00 00 give 0xAC44,
// which is 44100.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks after the 12-byte header, taking the layout from "fmt " and returning at
// the first "data" chunk; other chunks are skipped. The channel count is passed on unchecked, so
// load tests it afterwards.
void decodeWav(const std::string& file, const std::vector<unsigned char>& d, std::vector<int16_t>& out,
               int& channels, int& rate) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    throw DataError(file + ": not a WAV file");
  int bits = 0;
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= d.size();) {
    uint32_t size = le32(&d[pos + 4]);
    const unsigned char* body = &d[pos + 8];
    if (pos + 8 + size > d.size()) throw DataError(file + ": truncated WAV chunk");
    if (std::memcmp(&d[pos], "fmt ", 4) == 0 && size >= 16) {
      if (le16(body) != 1) throw DataError(file + ": only PCM WAV files are supported");
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      haveFormat = true;
    } else if (std::memcmp(&d[pos], "data", 4) == 0) {
      if (!haveFormat) throw DataError(file + ": WAV data before its format");
      if (bits == 16) {
        out.resize(size / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(le16(body + 2 * i));
      } else if (bits == 8) {
        out.resize(size);
        // 8-bit WAV is unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        for (size_t i = 0; i < size; ++i) out[i] = static_cast<int16_t>((body[i] - 128) << 8);
      } else {
        throw DataError(file + ": WAV must be 8- or 16-bit PCM");
      }
      return;
    }
    // Chunks are padded to an even length that size leaves out: a 5-byte chunk moves pos by 8 + 5
    // + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  throw DataError(file + ": WAV file has no data");
}

void decodeOgg(const std::string& file, const std::vector<unsigned char>& d, std::vector<int16_t>& out,
               int& channels, int& rate) {
  short* samples = nullptr;
  int n = stb_vorbis_decode_memory(d.data(), static_cast<int>(d.size()), &channels, &rate, &samples);
  if (n < 0 || !samples) throw DataError(file + ": not a valid OGG Vorbis file");
  // n counts samples per channel, so stereo holds 2 * n interleaved values. The decoder allocates
  // the array with malloc, and it must be freed here once copied.
  out.assign(samples, samples + static_cast<size_t>(n) * channels);
  free(samples);
}

// Clips longer than this are decoded when first played (seconds).
constexpr float kDecodeOnDemandSeconds = 20;

// The stream's channels, rate and length without decoding it; false when the
// header does not read (the full decode then reports the fault).
bool oggInfo(const std::vector<unsigned char>& d, int& channels, int& rate, size_t& frames) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(d.data(), static_cast<int>(d.size()), &error, nullptr);
  if (!v) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const unsigned int n = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  // The outputs are written only on success. A refused stream goes through the full decode, after
  // which load rejects a bad channel count.
  if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 || n == 0) return false;
  channels = info.channels;
  rate = static_cast<int>(info.sample_rate);
  frames = n;
  return true;
}

std::string stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string s = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = s.find_last_of('.');
  return dot == std::string::npos ? s : s.substr(0, dot);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& relative) {
  auto data = readFile(relative);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = stem(relative);
  bool ogg = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".ogg") == 0;
  // At 44100 Hz the limit is 882000 frames; a clip of exactly that length is still decoded now.
  // Names not ending in lowercase ".ogg" go to the WAV decoder.
  if (ogg && oggInfo(data, clip->channels_, clip->rate_, clip->frames_) &&
      clip->frames_ > static_cast<size_t>(kDecodeOnDemandSeconds * clip->rate_)) {
    clip->encoded_ = std::move(data);
  } else {
    if (ogg)
      decodeOgg(relative, data, clip->samples_, clip->channels_, clip->rate_);
    else
      decodeWav(relative, data, clip->samples_, clip->channels_, clip->rate_);
    clip->frames_ = clip->channels_ > 0 ? clip->samples_.size() / static_cast<size_t>(clip->channels_) : 0;
  }
  if (clip->channels_ < 1 || clip->channels_ > 2)
    throw DataError(relative + ": sounds must be mono or stereo");
  return clip;
}

// Decodes into the mutable samples_ on demand, so a const call can be slow and can throw
// DataError. For an encoded clip, the returned vector is emptied by releaseSamples.
const std::vector<int16_t>& AudioClip::samples() const {
  if (samples_.empty() && !encoded_.empty()) {
    int channels = 0, rate = 0;
    decodeOgg(name_, encoded_, samples_, channels, rate);
  }
  return samples_;
}

void AudioClip::releaseSamples() const {
  // Without encoded bytes the samples could not be rebuilt, so they stay.
  if (encoded_.empty()) return;
  // Swapping with a temporary frees the memory, which clear() would not guarantee.
  std::vector<int16_t>().swap(samples_);
}

std::shared_ptr<AudioClip> AudioClip::get(const std::string& relative) {
  static std::mutex m;
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
  // Held during load, so two threads cannot decode the same path twice, though a slow load blocks
  // other callers. If load throws, the slot stays null and the next call tries again.
  std::lock_guard<std::mutex> lock(m);
  auto& slot = cache[relative];
  if (!slot) slot = load(relative);
  return slot;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = std::move(samples);
  clip->frames_ = channels > 0 ? clip->samples_.size() / static_cast<size_t>(channels) : 0;
  clip->channels_ = channels;
  clip->rate_ = sampleRate;
  return clip;
}

// Uses the stored frame count, so it works while the samples are still encoded: 66150 frames at
// 44100 Hz last 1.5 seconds.
float AudioClip::length() const {
  if (rate_ <= 0 || channels_ <= 0) return 0;
  return static_cast<float>(frames_) / static_cast<float>(rate_);
}

}  // namespace sl
