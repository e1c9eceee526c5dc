// Shared by the fuzz targets: a private copy of the assets folder the loaders
// read from (so a target feeds its bytes through the same file path the game
// uses), and the rule for what counts as a normal outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

// This library's LLVMFuzzerInitialize copies the source tree's assets to a
// fresh folder under /dev/shm (else $TMPDIR), points sl::Assets at it, quiets
// the log, then calls setUpTarget(): a target that needs more set-up (its
// components registered, a catalogue loaded) defines it; the default does
// nothing. The folder goes away at exit.
void setUpTarget();

// Replaces assets/<relative> with the fuzzer's bytes and drops the parse cache.
void writeAsset(const std::string& relative, const uint8_t* data, size_t size);

// Puts back the real assets/<relative>.
void restoreAsset(const std::string& relative);

// Runs one load. A DataError is how a loader refuses bad data, and the game
// prints it as its one line before exit 1: normal, as long as it is one line.
// Anything else that escapes (another exception type) or a DataError whose
// text spans lines aborts, so the fuzzer keeps the input.
void expectLoad(const std::function<void()>& load);

}  // namespace fuzz
