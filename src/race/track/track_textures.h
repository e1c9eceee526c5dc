// Textures of the tracks, generated in code: tileable asphalt with grain and
// lane lines, red-and-white kerbs, grass, sand, concrete and rock, guard rails,
// building facades (lit windows at night) and the finish banner. Each is made
// once per run and shared.
#pragma once

#include <memory>
#include <string>

namespace sl {
class Texture;
}

namespace track_textures {

std::shared_ptr<sl::Texture> asphalt(int lanes);
std::shared_ptr<sl::Texture> kerb();
// "grass", "sand", "concrete" or "rock".
std::shared_ptr<sl::Texture> ground(const std::string& kind);
std::shared_ptr<sl::Texture> barrier();
std::shared_ptr<sl::Texture> facade(bool night);
std::shared_ptr<sl::Texture> checker();
// A sign board with a word in block letters (the finish gantry's "FINISH", "LAP 2").
std::shared_ptr<sl::Texture> sign(const std::string& word, unsigned background, unsigned ink);
std::shared_ptr<sl::Texture> chevron();
std::shared_ptr<sl::Texture> water();
// A falling drop's streak, for the rain's particles.
std::shared_ptr<sl::Texture> rainStreak();

}  // namespace track_textures
