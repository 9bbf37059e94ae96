// Where a line meets an element and its whole family, each member answering through its kind.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class ElemBase;
class PrmCoupe;

// Each writes into t the parameters along ab at which ab meets e (its kind's InterBip, InterBipSO,
// InterDroite or InterDroiteCoupe) and then, depth first, every descendant of e; at most max values.
// When the array is full before a member has answered, the walk stops there with an anomaly and
// answers the count written so far.
std::int32_t FInterBip(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max);
std::int32_t FInterBipSO(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max);
std::int32_t FInterDroite(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max);
std::int32_t FInterDroiteCoupe(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max, PrmCoupe& coupe);

// Registers the family walks of the fence as the engine's InterBipServices.
void RegisterInterBipServices();
