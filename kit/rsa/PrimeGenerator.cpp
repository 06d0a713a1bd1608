/*
 * Produces random primes of a requested bit size as a component. GeneratePrime fires
 * OnBeforeGenPrime, clears the giant and lets OnCustomGenPrime fill it; only if it is still zero
 * does DoGenPrime draw candidates, from the linked random generator or randg, until IsPrime passes
 * them with the rounds PrimeTestRounds gives for the size. OnAfterGenPrime then sees the result.
 */
#include "PrimeGenerator.h"

#include "PrimeGeneratorTables.h"

namespace kx {

int32_t PrimeTestRounds(int32_t NumBits) {
    // The first row whose MinBits is at most NumBits decides, so a row for larger sizes takes
    // effect only if it comes before those for smaller ones.
    for (const TPrimeTestRounds& row : PrimeTestRoundsTable)
        if (NumBits >= row.MinBits) return row.Rounds;
    // Reached only when NumBits is below every row's MinBits; it takes the last row's rounds.
    return PrimeTestRoundsTable[PrimeTestRoundsCount - 1].Rounds;  // negative sizes
}

VCL_DEFINE_CLASS(TKX_PrimeGenerator) {
    using T = TKX_PrimeGenerator;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_PrimeGenerator", &TKX_Component::StaticClassInfo())
            .Creatable()
            .Component<TKX_RandomGenerator>("RandomGenerator", &T::GetRandomGenerator, &T::SetRandomGenerator)
            .Event<TCustomGenPrimeEvent>("OnCustomGenPrime", &T::GetOnCustomGenPrime, &T::SetOnCustomGenPrime)
            .Event<TGenPrimeNotifyEvent>("OnBeforeGenPrime", &T::GetOnBeforeGenPrime, &T::SetOnBeforeGenPrime)
            .Event<TGenPrimeNotifyEvent>("OnTryRandomPrime", &T::GetOnTryRandomPrime, &T::SetOnTryRandomPrime)
            .Event<TGenPrimeNotifyEvent>("OnAfterGenPrime", &T::GetOnAfterGenPrime, &T::SetOnAfterGenPrime);
    return info;
}

TKX_PrimeGenerator::TKX_PrimeGenerator(TComponent* AOwner) : TKX_Component(AOwner) {
    GetAbout()->SetProductName("Prime Generator");
}

void TKX_PrimeGenerator::SetRandomGenerator(TKX_RandomGenerator* Value) {
    if (Value == FRandomGenerator) return;
    // Moving the free notification to the new generator lets Notification clear the pointer if
    // that generator is destroyed.
    if (FRandomGenerator != nullptr) FRandomGenerator->RemoveFreeNotification(this);
    FRandomGenerator = Value;
    if (Value != nullptr) Value->FreeNotification(this);
}

void TKX_PrimeGenerator::Notification(TComponent* AComponent, vcl::TOperation Operation) {
    TKX_Component::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == FRandomGenerator) FRandomGenerator = nullptr;
}

void TKX_PrimeGenerator::GeneratePrime(GiantInt prime, int32_t NumBits) {
    if (FOnBeforeGenPrime) FOnBeforeGenPrime(this, prime);
    clearg(prime);
    if (FOnCustomGenPrime) FOnCustomGenPrime(this, prime, NumBits);
    // Sign 0 means the handler left zero, so the built-in search runs; a value the handler sets is
    // not tested here.
    if (prime->sign == 0) DoGenPrime(prime, NumBits);
    if (FOnAfterGenPrime) FOnAfterGenPrime(this, prime);
}

void TKX_PrimeGenerator::DoGenPrime(GiantInt prime, int32_t NumBits) {
    // No prime has fewer than two bits: the search would never end.
    if (NumBits < 2) Error(sNoPrimeOfSize, {NumBits});
    const int32_t count = PrimeTestRounds(NumBits);
    // Each candidate is shown to OnTryRandomPrime before it is tested, and the loop ends only on
    // one that passes.
    do {
        if (FRandomGenerator != nullptr)
            FRandomGenerator->GenerateRandom(prime, NumBits, true, true);
        else
            randg(prime, NumBits, true, true);
        if (FOnTryRandomPrime) FOnTryRandomPrime(this, prime);
    } while (!IsPrime(prime, count));
}

bool TKX_PrimeGenerator::IsPrime(GiantInt prime, int32_t count) { return isprime(prime, count); }

}  // namespace kx

