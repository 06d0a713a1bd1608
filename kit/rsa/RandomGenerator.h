// The random generator component: fills a giant with a random number of a given bit length, from
// the secure random source or from the application through OnCustomGenRandom.
#pragma once

#include <cstdint>
#include <functional>

#include "KXComponent.h"
#include "KXGtMath.h"

namespace kx {

using TCustomGenRandomEvent =
    std::function<void(TObject* Sender, GiantInt rnd, int32_t NumBits, bool top, bool bottom)>;
using TGenRandomNotifyEvent = std::function<void(TObject* Sender, GiantInt rnd)>;

class TKX_RandomGenerator : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_RandomGenerator)
    explicit TKX_RandomGenerator(TComponent* AOwner);

    // rnd receives a number of at most NumBits bits; top sets bit NumBits-1, bottom makes it odd.
    // A custom handler that leaves rnd at zero lets the built-in source fill it.
    void GenerateRandom(GiantInt rnd, int32_t NumBits, bool top, bool bottom);

    const TCustomGenRandomEvent& GetOnCustomGenRandom() const { return FOnCustomGenRandom; }
    void SetOnCustomGenRandom(const TCustomGenRandomEvent& Value) { FOnCustomGenRandom = Value; }
    const TGenRandomNotifyEvent& GetOnBeforeGenRandom() const { return FOnBeforeGenRandom; }
    void SetOnBeforeGenRandom(const TGenRandomNotifyEvent& Value) { FOnBeforeGenRandom = Value; }
    const TGenRandomNotifyEvent& GetOnAfterGenRandom() const { return FOnAfterGenRandom; }
    void SetOnAfterGenRandom(const TGenRandomNotifyEvent& Value) { FOnAfterGenRandom = Value; }

protected:
    // The built-in source: randg over the secure random source.
    virtual void DoGenRandom(GiantInt rnd, int32_t NumBits, bool top, bool bottom);

private:
    TCustomGenRandomEvent FOnCustomGenRandom;
    TGenRandomNotifyEvent FOnBeforeGenRandom;
    TGenRandomNotifyEvent FOnAfterGenRandom;
};

}  // namespace kx
