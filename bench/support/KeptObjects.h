#pragma once

// Objects a benchmark program keeps across its benchmarks, made on first use. The program's main
// releases them, newest first, after the last benchmark and before it shuts JUCE down, so their
// destructors still find the message manager and JUCE's singletons.
//
//     auto& f = orvani::bench::kept<Fixture>();

#include <memory>
#include <vector>

namespace orvani::bench
{
struct KeptObject
{
    virtual ~KeptObject() = default;
};

// Defined by the benchmark main.
std::vector<std::unique_ptr<KeptObject>>& keptObjects();

template <typename T> T& kept()
{
    struct Holder final : KeptObject
    {
        T value;
    };
    static T* const object = []
    {
        auto holder = std::make_unique<Holder>();
        T* value = &holder->value;
        keptObjects().push_back(std::move(holder));
        return value;
    }();
    return *object;
}
} // namespace orvani::bench
