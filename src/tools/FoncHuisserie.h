// The door and window frame tools: placing the current library frame in an opening (1750) and the
// tools that erase, take over, edit, turn, swap or open the frame of a picked opening (1751-1758).
#pragma once

#include "platform/system/Registration.h"
#include "tools/FoncAccessoire.h"
#include "tools/FoncOuvEdit.h"

#include <cstdint>

class Accessoire3D;
class HuiParam;
class Ouv;
class TKuvDoc;

// The frame of the current frame library entry built for the opening under constrained point
// point, with its history of one point and three parameters run; the database locked. Null, with
// the database unlocked, when the point's element is no opening or the record cannot be built.
// Reserved, never added.
Accessoire3D* ConstruitHuisserie(BaseDD& base, HuiParam& settings, std::uint32_t entry, const PntC& point);

// Puts the current library frame into the opening under the pointer (1750).
class FoncPoseHui : public FoncPoseAcc {
public:
  explicit FoncPoseHui(std::uint32_t command);
  // Snapping to the points of openings only.
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  Accessoire3D* CalculNewAcc(const PntC& last) override;

private:
  HuiParam* HuiSettings() const;
};

// Base of the tools that act on the frame of the picked opening: the opening and its frame.
class FoncHuiChoisie : public FoncEffaceOuv {
public:
  using FoncEffaceOuv::FoncEffaceOuv;

protected:
  // Ends the click: the id of the first 3-D accessory child of the picked opening, the database
  // unlocked; 0 when there is no opening (message 159) or no frame (message 187 when asked).
  std::uint32_t Huisserie(bool messageSansHuisserie);
  // Frame id, the database locked.
  Accessoire3D* Cadre(std::uint32_t id) const;
  // Erases the opening's family from the drawing.
  void EffaceOuverture();
  // Draws the opening's family and unlocks.
  void TraceOuverture();
};

// Deletes every frame of the picked opening (1751).
class FoncEffaceHui : public FoncHuiChoisie {
public:
  explicit FoncEffaceHui(std::uint32_t command);
  std::int16_t Do() override;
};

// Takes the frame's library entry and element parameters into the frame settings (1752); one-shot.
class FoncReprendHui : public FoncHuiChoisie {
public:
  explicit FoncReprendHui(std::uint32_t command);
  bool EstRepetitive() const override { return false; }
  std::int16_t Do() override;
};

// Opens the frame's property dialog (1753).
class FoncEditHui : public FoncHuiChoisie {
public:
  explicit FoncEditHui(std::uint32_t command);
  std::int16_t Do() override;
};

// Mirrors the frame, turning it by a half turn every second click (1754).
class FoncRotHui : public FoncHuiChoisie {
public:
  explicit FoncRotHui(std::uint32_t command);
  std::int16_t Do() override;

  std::int16_t GetCompteur() const { return fCompteur; }

protected:
  // Erases, turns the frame by turn, redraws and advances the counter 0, 1, 2, 3, 0 …
  std::int16_t Tourne(void (Accessoire3D::*turn)(std::uint32_t));

  std::int16_t fCompteur = 0;
};

// Gives the frame a quarter turn in the plane of its opening (1758).
class FoncRot2Hui : public FoncRotHui {
public:
  explicit FoncRot2Hui(std::uint32_t command);
  std::int16_t Do() override;
};

// Swaps the frame's library entry for the next one (1756) or the next one of its folder (1755);
// the previous one with the Option key.
class FoncPermuteHui : public FoncHuiChoisie {
public:
  explicit FoncPermuteHui(std::uint32_t command);
  std::int16_t Do() override;
};

// Opens the frame's library file as a document (1757).
class FoncOpenHui : public FoncHuiChoisie {
public:
  explicit FoncOpenHui(std::uint32_t command);
  std::int16_t Do() override;
};
