// The family walks of the line intersections: the head, then its descendants, into one bounded array.
#include "conversion/PersInterFamille.h"

#include "elements/drafting/InterBipServices.h"

#include "database/ElemBase.h"
#include "foundation/BilanPers.h"

#include <algorithm>

namespace {

// A family deeper than this is a corrupt child chain: the walk goes no further.
constexpr std::int32_t kProfondeurMax = 64;

// The anomaly of each walk whose array is full before every member answered.
constexpr std::int32_t kPleinBip = 152;
constexpr std::int32_t kPleinBipSO = 153;
constexpr std::int32_t kPleinDroite = 154;

template <class Inter>
std::int32_t Famille(ElemBase& e, double* t, std::int32_t max, std::int32_t anomalie, Inter const& inter,
                     std::int32_t profondeur)
{
  if (max <= 0 || profondeur > kProfondeurMax)
    return 0;
  // A member that claims more than it was given room for is held to its room.
  std::int32_t n = std::clamp(inter(e, t, max), 0, max);
  for (ElemBase* c = e.GetFirstEnfant(); c; c = e.GetNextEnfant(c)) {
    if (n >= max) {
      gBilanPers.SetBug(anomalie, 10, "Source/S2/Pers/S/PrsElem", "ElemBase Famille");
      break;
    }
    n += Famille(*c, t + n, max - n, anomalie, inter, profondeur + 1);
  }
  return n;
}

}  // namespace

std::int32_t FInterBip(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  return Famille(e, t, max, kPleinBip,
                 [&](ElemBase& m, double* out, std::int32_t room) { return m.InterBip(a, b, out, room); }, 0);
}

std::int32_t FInterBipSO(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  return Famille(e, t, max, kPleinBipSO,
                 [&](ElemBase& m, double* out, std::int32_t room) { return m.InterBipSO(a, b, out, room); }, 0);
}

std::int32_t FInterDroite(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  return Famille(e, t, max, kPleinDroite,
                 [&](ElemBase& m, double* out, std::int32_t room) { return m.InterDroite(a, b, out, room); }, 0);
}

std::int32_t FInterDroiteCoupe(ElemBase& e, XPoint3& a, XPoint3& b, double* t, std::int32_t max, PrmCoupe& coupe)
{
  return Famille(
      e, t, max, kPleinDroite,
      [&](ElemBase& m, double* out, std::int32_t room) { return m.InterDroiteCoupe(a, b, out, room, coupe); }, 0);
}

namespace {

// The fence intersections the automatic dimensions ask of the engine.
class InterBipFamille : public InterBipServices {
public:
  std::int32_t FInterBip(ElemBase* e, XPoint3& a, XPoint3& b, double* out, std::int32_t max) override
  {
    return e != nullptr ? ::FInterBip(*e, a, b, out, max) : 0;
  }
  std::int32_t FInterBipSO(ElemBase* e, XPoint3& a, XPoint3& b, double* out, std::int32_t max) override
  {
    return e != nullptr ? ::FInterBipSO(*e, a, b, out, max) : 0;
  }
};

}  // namespace

void RegisterInterBipServices()
{
  static InterBipFamille services;
  InterBipRegistration::Set(&services);
}
