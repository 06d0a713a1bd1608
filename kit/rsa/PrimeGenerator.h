// The prime generator component: draws random odd candidates of an exact bit length until one passes
// the primality test, from a linked random generator or from the secure random source.
#pragma once

#include <cstdint>
#include <functional>

#include "KXComponent.h"
#include "KXGtMath.h"
#include "RandomGenerator.h"

namespace kx {

using TCustomGenPrimeEvent = std::function<void(TObject* Sender, GiantInt prime, int32_t NumBits)>;
using TGenPrimeNotifyEvent = std::function<void(TObject* Sender, GiantInt prime)>;

inline constexpr char sNoPrimeOfSize[] = "There is no prime of %d bits";

// Miller-Rabin rounds that the candidate search gives a candidate of NumBits bits.
int32_t PrimeTestRounds(int32_t NumBits);

class TKX_PrimeGenerator : public TKX_Component {
public:
    VCL_DECLARE_CLASS(TKX_PrimeGenerator)
    explicit TKX_PrimeGenerator(TComponent* AOwner);

    // prime receives a probable prime of exactly NumBits bits. A number supplied by
    // OnCustomGenPrime is delivered untested.
    void GeneratePrime(GiantInt prime, int32_t NumBits);
    // The primality decision with count Miller-Rabin rounds; a negative prime is negated in place.
    virtual bool IsPrime(GiantInt prime, int32_t count);

    // Cleared when the linked generator is destroyed; none means the built-in source.
    TKX_RandomGenerator* GetRandomGenerator() const { return FRandomGenerator; }
    void SetRandomGenerator(TKX_RandomGenerator* Value);

    const TCustomGenPrimeEvent& GetOnCustomGenPrime() const { return FOnCustomGenPrime; }
    void SetOnCustomGenPrime(const TCustomGenPrimeEvent& Value) { FOnCustomGenPrime = Value; }
    const TGenPrimeNotifyEvent& GetOnBeforeGenPrime() const { return FOnBeforeGenPrime; }
    void SetOnBeforeGenPrime(const TGenPrimeNotifyEvent& Value) { FOnBeforeGenPrime = Value; }
    const TGenPrimeNotifyEvent& GetOnTryRandomPrime() const { return FOnTryRandomPrime; }
    void SetOnTryRandomPrime(const TGenPrimeNotifyEvent& Value) { FOnTryRandomPrime = Value; }
    const TGenPrimeNotifyEvent& GetOnAfterGenPrime() const { return FOnAfterGenPrime; }
    void SetOnAfterGenPrime(const TGenPrimeNotifyEvent& Value) { FOnAfterGenPrime = Value; }

protected:
    // Independent random candidates, each shown to OnTryRandomPrime, until one is prime.
    virtual void DoGenPrime(GiantInt prime, int32_t NumBits);
    void Notification(TComponent* AComponent, vcl::TOperation Operation) override;

private:
    TKX_RandomGenerator* FRandomGenerator = nullptr;
    TCustomGenPrimeEvent FOnCustomGenPrime;
    TGenPrimeNotifyEvent FOnBeforeGenPrime;
    TGenPrimeNotifyEvent FOnAfterGenPrime;
    TGenPrimeNotifyEvent FOnTryRandomPrime;
};

}  // namespace kx
