#pragma once
// A named output of the mixer with its own gain, shared by the sources that play into it
// (a music bus, an effects bus). A source without a group plays into the default output.
#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
    struct Key {};

  public:
    /// A group of gain `gain` (linear; refused like SetGain when bad, leaving 1).
    static std::shared_ptr<AudioMixerGroup> Create(std::string name, float gain = 1.0f);
    AudioMixerGroup(Key, std::string name) : _name(std::move(name)) {}

    /// For messages and scene files.
    const std::string& Name() const { return _name; }
    /// Linear factor on every source of the group: 1 leaves them unchanged, 0 silences.
    float Gain() const { return _gain; }
    /// Negative or non-finite gains are refused with an error.
    void SetGain(float gain);

  private:
    std::string _name;
    float _gain = 1.0f;
};

}  // namespace engine
