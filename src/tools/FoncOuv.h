// The opening placement tools: one click (1100, 1120), two or four clicks on a face (1119, 1118),
// and the opening with its door or window frame (1121).
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>
#include <functional>

class Accessoire3D;
class Bloc;
class Historique;
class Ouv;
class OuvParam;

// Places an opening of the opening settings' size where the wall block is clicked: 1100 through
// the wall's two long faces, 1120 through the nearest face with the sill measured from a second one.
class FoncCrOuv : public FonctionT {
public:
  explicit FoncCrOuv(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The alignment 1 → 2 → 3 → 1; any other value stays.
  void SwapParam1() override;
  void DoBeforeDelete(std::int16_t command) override;
  // The opening a click at point would commit, its history run, with the database locked and its
  // wall block in *wall; null with the database unlocked. Reserved, never added.
  virtual Ouv* CalculOuv(const PntC& point, Bloc** wall);

  std::uint32_t GetBlocMemo() const { return fBlocMemo; }
  bool IsDehors() const { return fDehors != 0; }
  std::int16_t GetFaceRef() const { return fFaceRef; }
  std::int16_t GetFaceTraverse() const { return fFaceTraverse; }
  std::int32_t GetAlignement() const { return fAlignement; }

protected:
  // The opening settings of the document; null without preferences.
  OuvParam* Settings() const;
  // The wall block within the snap radius of p, the database locked; null (unlocked) when none.
  Bloc* BlocSous(XPoint3 p) const;
  // Reserves and builds an opening in wall block wallId with a history of the given command and
  // counts that fill stores; as CalculOuv answers.
  Ouv* ConstruitOuv(std::uint32_t wallId, std::uint32_t command, std::uint32_t points, std::uint32_t params,
                    const std::function<void(Historique&, Bloc&)>& fill);
  // The preview at the pointer: the opening built, tested against its wall and drawn.
  void Apercu();
  // Whether the opening runs further along its wall block's length than the wall itself: wherever
  // it were laid it would stick out beyond the wall's ends.
  static bool PlusLongueQueMur(const Ouv& opening, const Bloc& wall);
  // Whether no part of the opening's outline lies inside its wall block's widened masonry.
  static bool EstDehors(const Ouv& opening, const Bloc& wall);
  // The opening a commit at point adds: null, with message n and the failure sound, when the last
  // preview or the opening itself lies outside its wall; otherwise as CalculOuv answers.
  Ouv* CalculOuvDedans(const PntC& point, std::int16_t message);
  // Adds a built opening to its wall with an undo snapshot and redraws the wall; unlocks. The id
  // the opening was given, 0 when it could not be added.
  std::uint32_t Valide(Ouv* opening);
  // Records the display list of wall block id again, so that it shows no preview any more.
  void RetraceMur(std::uint32_t id) const;
  // Shows message n with the failure sound.
  void Alerte(std::int16_t n) const;

  std::uint32_t fBlocMemo = 0;
  std::uint8_t fDehors = 1;
  // Set with the outside flag when the opening last built is longer than its wall.
  std::uint8_t fTropLongue = 0;
  std::int16_t fFaceRef = 0;
  std::int16_t fFaceTraverse = 0;
  std::int32_t fAlignement = 2;
  // The wall whose display list last showed a preview opening.
  std::uint32_t fBlocApercu = 0;
};

// Base of the tools that outline the opening on a face of the wall block chosen at the first click.
class FoncCrOuvOnFace : public FoncCrOuv {
public:
  using FoncCrOuv::FoncCrOuv;
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  bool UseAutreGreen(XPoint3&, XVecteur3&) override { return false; }
  std::int16_t Do() override;
  std::int16_t Do1() override;
  Ouv* CalculOuv(const PntC& point, Bloc** wall) override = 0;
  // Chooses the wall block at point, its face parallel to the working plane nearest to the point and
  // that face's edge nearest to it; 1 when a wall block was found.
  std::uint8_t SelectionnerFaceSeg(const PntC& point);

  std::int16_t GetFaceChoisie() const { return fFace; }
  std::int16_t GetSegChoisi() const { return fSeg; }

protected:
  std::int16_t fFace = -1;
  std::int16_t fSeg = -1;
};

// Two clicks along an edge of the chosen face give the opening's sides (1119).
class FoncCrOuv2Pt : public FoncCrOuvOnFace {
public:
  explicit FoncCrOuv2Pt(std::uint32_t command);
  Ouv* CalculOuv(const PntC& point, Bloc** wall) override;
};

// Four clicks outline the opening on the chosen face (1118).
class FoncCrOuv4Pt : public FoncCrOuvOnFace {
public:
  explicit FoncCrOuv4Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  Ouv* CalculOuv(const PntC& point, Bloc** wall) override;
};

// A press places an opening for a frame, the release puts the frame library's current frame in it
// (1121).
class FoncCrOuvHui : public FoncCrOuv {
public:
  explicit FoncCrOuvHui(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The frame for the placed opening with point as its insertion point, history run, the database
  // locked; null with the database unlocked.
  Accessoire3D* CalculNewHui(const PntC& point);

  std::uint32_t GetOuvPlacee() const { return fOuvPlacee; }

private:
  // The placed opening when it still is one, the database locked; null (unlocked) otherwise.
  Ouv* OuvPlacee() const;

  std::uint32_t fOuvPlacee = 0;
  // Birth stamp of the placed opening: an id reused after an undo is not the same opening.
  std::uint32_t fNaissancePlacee = 0;
};
