// The clip-frame tools of drawing references: adding a rectangular frame (2101), dragging the
// frame or a corner (2102), fitting the reference into it (2103), panning the content inside it
// (2104), dragging one side (2107) or one corner (2108).
#pragma once

#include "tools/FoncPoseDrawing.h"
#include "tools/FonctionT.h"

#include <cstdint>
#include <functional>

class Accessoire2D;

// Base of the clip tools: the reference picked under the pointer and its frame.
class FoncClipBase : public FonctionT {
public:
  using FonctionT::FonctionT;

  std::uint32_t GetReference() const { return fRef; }

protected:
  // The reference of that id when it is still one, the database locked; null (unlocked) when not.
  Accessoire2D* Reference(std::uint32_t id) const;
  // The id of the reference at p, 0 for none; the database unlocked.
  std::uint32_t ChercheReference(const XPoint3& p) const;
  // Picks the reference under p (kept when none) and answers its frame's corners in corners,
  // true when it has a frame; the database unlocked.
  bool ChoisitSousPointeur(const XPoint3& p, XPoint3 (&corners)[4]);
  // The picked reference's frame corners; false (nothing read) without reference or frame.
  bool CadreChoisi(XPoint3 (&corners)[4]) const;
  // The press of a drag: without a picked reference message 158 and the press does not count.
  std::int16_t PressionDrag();
  // The release of a drag: the picked reference is fetched and cleared; the new corners that
  // change gives from the frame's corners are stored when they form a sound quadrilateral. 0, or -1
  // without reference or frame.
  std::int16_t ReleveDrag(const std::function<void(XPoint3 (&corners)[4], const XPoint3& press,
                                                   const XPoint3& release)>& change);
  // Stores the corners as the frame of reference id with an undo snapshot, redrawn; 0 or the
  // snapshot's code.
  std::int16_t ChangeCadre(std::uint32_t id, const XPoint3 (&corners)[4]);
  // The closed outline through the corners.
  void TraceCadre(const XPoint3 (&corners)[4]) const;

  std::uint32_t fRef = 0;
};

// Gives the reference of the first click a rectangular frame from the next two clicks (2101).
class FonctionAddClipAccessoire2D : public FoncClipBase {
public:
  explicit FonctionAddClipAccessoire2D(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Drags the whole frame, or with the Option key its nearest corner (2102).
class FonctionMoveClipAccessoire2D : public FoncClipBase {
public:
  explicit FonctionMoveClipAccessoire2D(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do1() override;
  std::int16_t Do() override;

  std::int32_t GetCoin() const { return fCoin; }
  bool IsModeCoin() const { return fModeCoin != 0; }

private:
  // The corners as the pointer or release at p makes them.
  void Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const;

  std::int32_t fCoin = 0;
  std::uint8_t fModeCoin = 0;
};

// Scales and centres the reference into its frame (2103).
class FonctionFitToClipAccessoire2D : public FoncClipBase {
public:
  explicit FonctionFitToClipAccessoire2D(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Pans the reference's content inside its fixed frame; a double click opens its dialog; on empty
// sheet space it places a fitted reference (2104).
class FonctionMoveInClipAccessoire2D : public FoncPoseDrawingFit {
public:
  explicit FonctionMoveInClipAccessoire2D(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  // The step of the click just made, without the click marker.
  std::int16_t Do0() override;
  std::int16_t Do1() override;
  std::int16_t Do() override;

  std::uint32_t GetReference() const { return fRef; }

private:
  std::uint32_t fRef = 0;
};

// Drags the frame's side nearest to the pointer parallel to itself (2107).
class FonctionMoveCoteClipAcc2 : public FoncClipBase {
public:
  explicit FonctionMoveCoteClipAcc2(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do1() override;
  std::int16_t Do() override;

  std::int32_t GetCote() const { return fCote; }

private:
  std::int32_t fCote = 0;
};

// Drags the frame's corner nearest to the pointer (2108).
class FonctionMoveCoinClipAcc2 : public FoncClipBase {
public:
  explicit FonctionMoveCoinClipAcc2(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do1() override;
  std::int16_t Do() override;

  std::int32_t GetCoin() const { return fCoin; }

private:
  std::int32_t fCoin = 0;
};

// Whether a frame may go from its corners before to after: a sound quadrilateral still going the
// same way round.
bool CadreAcceptable(const XPoint3 (&before)[4], const XPoint3 (&after)[4]);
// The index of the corner nearest to p (the lowest index on a tie).
std::int32_t CoinProche(const XPoint3 (&corners)[4], const XPoint3& p);
// The index of the side, from corner i to corner (i + 1) mod 4, whose line lies nearest to p.
std::int32_t CoteProche(const XPoint3 (&corners)[4], const XPoint3& p);
// Moves both corners of side i onto the line through p parallel to that side.
void DeplaceCote(XPoint3 (&corners)[4], std::int32_t side, const XPoint3& p);
