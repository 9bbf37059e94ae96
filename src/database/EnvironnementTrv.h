// Named working environments: how the user works in a view, saved to be restored later.
#pragma once

#include "foundation/ListeTrier.h"
#include "foundation/XPoint.h"

#include <cstdint>

class TDessin;
class TKuvDoc;
class TKuvFile;

// A named snapshot of a view: its scale and 2-D origin, working plane, camera target and eye,
// projection type and clip type. Its name dialog is the named-record dialog (ElemListe::Edit).
//
// A deleted environment is also renamed to the deleted mark "zzzzzzzzzzzz", and a record read with
// that name comes back deleted; so no live environment may take that name.
class EnvironnementTrv : public SElemListe {
public:
  static constexpr std::size_t kNameSize = 64;
  static constexpr std::int32_t kDiskSize = 198;
  static constexpr const char* kDeletedName = "zzzzzzzzzzzz";

  EnvironnementTrv();
  // Copies carry the header fields, the mark, the name and every field.
  EnvironnementTrv(const EnvironnementTrv& other) = default;
  EnvironnementTrv& operator=(const EnvironnementTrv& other) = default;

  // Fills the record from drawing, when there is one: its 2-D origin and scale, working plane,
  // observer point (the eye), projection-plane origin (the target), projection and clip types. The
  // record becomes full-size and live, named name or, without one, general message 404.
  void IEnvironnementTrv(TDessin* drawing, const char* name = nullptr);

  void GetName(char* name) override;
  // Takes at most 63 characters; the deleted mark is refused (the name stays) unless the record is
  // deleted.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  // Marks the record deleted and gives it the deleted mark as its name; 1.
  std::int16_t Effacer() override;
  std::int16_t IsNotUsed(void* owner) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

  // The drawing's saved-view index that the projection and clip types restore: perspective kinds
  // (3, 5) give 2; the parallel kind 6 gives 3 with clip type 2, 4 with clip type 3, else 1; 8
  // gives 5, 9 gives 6; any other type the plan view 0.
  std::uint32_t GetIndexPhoto() const;
  // Restores the environment into drawing, each part when its switch is set: the 2-D origin and
  // scale, the camera of the saved view its types give (with the scale and origin then in force),
  // the working plane; then the drawing's clip volume is rebuilt. Nothing happens without a drawing.
  void Reset(TDessin* drawing, std::uint8_t camera, std::uint8_t plane, std::uint8_t scale);

  XPoint2 fOrigine;  // 2-D origin of the drawing
  std::int32_t fNumerateur;
  std::int32_t fDenominateur;
  XPoint3 fPlanOrigine;  // working plane
  XVecteur3 fPlanNormale;
  XPoint3 fCible;  // camera target: origin of the projection plane
  XPoint3 fOeil;   // camera eye: the observer of the view
  std::int32_t fTypeProj;
  std::int16_t fTypeClip;
  double fReserve;  // read and written back unchanged

private:
  static bool IsDeletedName(const char* name);

  std::uint8_t fEfface;
  char fName[kNameSize];
};

// The working environments of a document.
class EnvListe : public ListeTrier {
public:
  EnvListe() = default;

  // Stores an environment the user has named: an environment of the same name is replaced when the
  // user agrees (question 220) and its identifier answered either way; otherwise the record goes to
  // the first deleted slot, or to the end. The identifier concerned, 0 when no record could be had
  // or the name is the deleted mark.
  std::uint32_t StoreNamed(const EnvironnementTrv& record);
  // The user's save-environment action: the document's drawing as it is now, named through the name
  // dialog and stored as StoreNamed does. The identifier concerned, 0 when the dialog was cancelled.
  std::uint32_t DialAdd(TKuvDoc* doc);
  // The same reached through the list base, with no document at hand.
  std::uint32_t DialAdd() override { return DialAdd(nullptr); }
  // Reads an environment chunk after its tag; on a failure the list stays as it was.
  std::int16_t ReadListe(TKuvFile* file) override;
};
