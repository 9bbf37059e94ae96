// The clip-frame tools of drawing references: adding a rectangular frame (2101), dragging the
// frame or a corner (2102), fitting the reference into it (2103), panning the content inside it
// (2104), dragging one side (2107) or one corner (2108).
#pragma once

#include "tools/FoncPoseDrawing.h"
#include "tools/FonctionT.h"

#include <cstdint>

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
  // Stores the corners as the frame of reference id with an undo snapshot, redrawn; 0 or the
  // snapshot's code.
  std::int16_t ChangeCadre(std::uint32_t id, const XPoint3 (&corners)[4]);
  // The closed outline through the corners.
  void TraceCadre(const XPoint3 (&corners)[4]) const;

  std::uint32_t fRef = 0;
};

// Base of the tools that drag the frame, or part of it, from a press to a release: what the pointer
// catches before the press, and how the drag moves the corners.
class FoncClipDrag : public FoncClipBase {
public:
  explicit FoncClipDrag(std::uint32_t command);
  // Before the press, the reference under the pointer and its frame with what it catches; while
  // dragging, the frame as the release there would leave it.
  void Reticule(XPoint3& p) override;
  // Without a picked reference message 158, and the press does not count.
  std::int16_t Do1() override;
  // The picked reference is fetched and cleared; the moved corners are stored when the frame stays
  // sound. 0, or -1 without reference or frame.
  std::int16_t Do() override;

protected:
  // Catches what lies nearest to p of the frame.
  virtual void Attrape(const XPoint3 (&corners)[4], const XPoint3& p) = 0;
  // Moves the caught part by the drag from press to p.
  virtual void Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const = 0;
  // The frame while dragging: the moved one when it is acceptable, else the one in place.
  virtual void TraceDrag(const XPoint3 (&corners)[4], const XPoint3 (&moved)[4]) const;
};

// Gives the reference of the first click a rectangular frame from the next two clicks (2101).
class FonctionAddClipAccessoire2D : public FoncClipBase {
public:
  explicit FonctionAddClipAccessoire2D(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Drags the whole frame, or with the Option key its nearest corner (2102).
class FonctionMoveClipAccessoire2D : public FoncClipDrag {
public:
  explicit FonctionMoveClipAccessoire2D(std::uint32_t command);

  std::int32_t GetCoin() const { return fCoin; }
  bool IsModeCoin() const { return fModeCoin != 0; }

protected:
  void Attrape(const XPoint3 (&corners)[4], const XPoint3& p) override;
  void Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const override;
  // The whole frame is shown both moved and in place.
  void TraceDrag(const XPoint3 (&corners)[4], const XPoint3 (&moved)[4]) const override;

private:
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
class FonctionMoveCoteClipAcc2 : public FoncClipDrag {
public:
  explicit FonctionMoveCoteClipAcc2(std::uint32_t command);

  std::int32_t GetCote() const { return fCote; }

protected:
  void Attrape(const XPoint3 (&corners)[4], const XPoint3& p) override;
  void Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const override;

private:
  std::int32_t fCote = 0;
};

// Drags the frame's corner nearest to the pointer (2108).
class FonctionMoveCoinClipAcc2 : public FoncClipDrag {
public:
  explicit FonctionMoveCoinClipAcc2(std::uint32_t command);

  std::int32_t GetCoin() const { return fCoin; }

protected:
  void Attrape(const XPoint3 (&corners)[4], const XPoint3& p) override;
  void Deplace(XPoint3 (&corners)[4], const XPoint3& press, const XPoint3& p) const override;

private:
  std::int32_t fCoin = 0;
};

// The index of the corner nearest to p (the lowest index on a tie).
std::int32_t CoinProche(const XPoint3 (&corners)[4], const XPoint3& p);
// The index of the side, from corner i to corner (i + 1) mod 4, whose line lies nearest to p.
std::int32_t CoteProche(const XPoint3 (&corners)[4], const XPoint3& p);
// Moves both corners of side i onto the line through p parallel to that side.
void DeplaceCote(XPoint3 (&corners)[4], std::int32_t side, const XPoint3& p);
