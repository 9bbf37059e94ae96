// The mesh kind's maker of bare segment meshes, for the contour-line command.
#include "elements/building/MaillageFabrique.h"

#include "elements/building/MultiFace.h"

#include <new>

namespace {

// Makes segment-only meshes in memory the caller supplies. TailleSegments gives the byte count,
// NouveauSegments builds the mesh in place, then SetPoint and SetSegment fill it; both cast
// without checking, so they must only be given a mesh made here.
class FabriqueMultiFace final : public MaillageFabrique {
public:
  std::uint32_t TailleSegments(std::uint32_t n, std::uint32_t m) const override
  {
    const std::uint64_t size = MultiFace::EvalueTaille(n, m, 0, 0);
    // Clamped rather than wrapped: NouveauSegments compares against the full 64-bit size, so a
    // clamped size is refused there.
    return size > UINT32_MAX ? UINT32_MAX : std::uint32_t(size);
  }
  ElemBase* NouveauSegments(void* place, std::uint32_t size, BaseDD* base, ElemParam* param, std::uint32_t couleur,
                            std::uint32_t n, std::uint32_t m) override
  {
    if (place == nullptr || size < MultiFace::EvalueTaille(n, m, 0, 0))
      return nullptr;
    auto* mesh = new (place) MultiFace;
    mesh->SetTaille(size);
    mesh->SetTailleMax(size);
    mesh->IMultiFace(base, param, n, m, 0, 0);
    // Counts that differ from those asked for mean the initialiser did not succeed. The destructor
    // is called by hand because the memory stays the caller's.
    if (mesh->GetNbPoint() != n || mesh->GetNbSegment() != m) {
      mesh->~MultiFace();
      return nullptr;
    }
    mesh->FlagON(2);
    mesh->SetCouleur(couleur);
    return mesh;
  }
  void SetPoint(ElemBase* mesh, std::uint32_t i, XPoint3 const& p) override
  {
    static_cast<MultiFace*>(mesh)->SetPoint(i, p);
  }
  void SetSegment(ElemBase* mesh, std::uint32_t j, std::uint32_t a, std::uint32_t b) override
  {
    static_cast<MultiFace*>(mesh)->SetSegment(j, a, b);
  }
};

}  // namespace

void RegisterMaillageFabrique()
{
  static FabriqueMultiFace fabrique;
  MaillageFabriqueRegistration::Set(&fabrique);
}
