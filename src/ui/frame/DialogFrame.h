// The frame every property dialog follows, the dialogs' remembered places and their shared state.
#pragma once

#include "platform/framework/View.h"
#include "platform/framework/Window.h"

#include <cstdint>

class ElemD;
class EShort;
class TKuvDoc;
class Unite;

// Where each dialog kind was last left, for the running program only: (0, 0) means none yet, and the
// dialog opens where its view places it.
extern platform::VPoint gBaseDDEditLocation;          // edit-all 1040
extern platform::VPoint gElement3DEditLocation;       // 1029
extern platform::VPoint gSegment3EditLocation;        // 1031
extern platform::VPoint gElementTEEditLocation;       // 1037
extern platform::VPoint gElementTEBEditLocation;      // 1050
extern platform::VPoint gBlocEditLocation;            // 1030 and 1072
extern platform::VPoint gOuvEditLocation;             // 1036
extern platform::VPoint gHuiEditLocation;             // 1052
extern platform::VPoint gElementCercleEditLocation;   // 1032
extern platform::VPoint gContourEditLocation;         // 1043
extern platform::VPoint gContourPieceEditLocation;    // 1070
extern platform::VPoint gElementMLTEditLocation;      // mesh 1037
extern platform::VPoint gPntBEditLocation;            // 1051
extern platform::VPoint gCotationLEditLocation;       // 1034
extern platform::VPoint gCotationAEditLocation;       // 1035
extern platform::VPoint gAccessoire2DEditLocation;    // 1038
extern platform::VPoint gAccessoire3DEditLocation;    // 1033
extern platform::VPoint gTexteEditLocation;           // 1041
extern platform::VPoint gElemBddListeEditLocation;    // library entry question 1058
extern platform::VPoint gElemListeEditLocation;       // name dialog 1042
extern platform::VPoint gElemCoupeEditLocation;       // 1075
extern platform::VPoint gStyleCotationEditLocation;   // 1044
extern platform::VPoint gECalqueEditLocation;         // layer 1042
extern platform::VPoint gEReglageCalqueEditLocation;  // layer preset 1042
extern platform::VPoint gElemDEditLocation;           // 1009 and 1063
extern platform::VPoint gStyleTexteEditLocation;      // 1045
extern platform::VPoint gStylePatVecEditLocation;     // kept for the file's layout, used by no dialog
extern platform::VPoint gStyleHachuEditLocation;      // 1062
extern platform::VPoint gEditLocation;                // unit 1027
extern platform::VPoint gEditDestinationLocation;     // element settings 1049
extern platform::VPoint gBaseInfoEditLocation;        // kept for the file's layout, used by no dialog
extern platform::VPoint gPersEditLocation;            // perspective 1024
extern platform::VPoint gDialQuestion;                // question dialogs

// State of the dialog that is open (every dialog is modal, so there is at most one); each dialog sets
// what it uses before binding.
extern ElemD gCurElemD;             // the named drawing being edited
extern EShort gPoliceIndex;         // font-table index of the text-style sample
extern Unite gTemp;                 // the unit being edited
extern std::int16_t gPoliceFace;    // face bits of the text-style sample
extern std::uint8_t gEditedAccIsPdf;  // the 2-D symbol's library entry is a PDF file
extern std::uint8_t gEditedAccIsExt;  // ... or a picture
extern std::uint8_t gCumul;         // the dimension style shown counts cumulatively
extern double gCoteCumul;           // what the linear-dimension dialog adds to a cumulative value
extern std::int16_t gSampleTexteSize;  // size of the text samples, 0 for the platform's default

// One run of a property dialog: made from its view, put where it was last left, run modally, its
// place kept whatever the answer, closed when the frame goes. Values are copied into local typed
// values and bound to the controls before Run; they are written back only when Run answered 'okok'.
class DialogFrame {
public:
  static constexpr platform::CommandNumber kOk = 'okok';

  // doc may be null (the name dialogs of named records); place is the dialog kind's remembered place.
  // A view that cannot be made raises the framework's failure, which the event loop shows; nothing
  // has changed then.
  DialogFrame(std::int16_t view, TKuvDoc* doc, platform::VPoint& place);
  ~DialogFrame();
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  platform::TWindow* GetWindow() const { return fWindow; }
  // The control of that identifier; null when the view has none (its binding is then skipped).
  platform::TView* Find(platform::IdentifierType id) const;
  // Hides a control that does not apply to this record, without redraw.
  void Hide(platform::IdentifierType id) const;

  // Runs the dialog modally and keeps its place; answers the command of the button that closed it.
  platform::CommandNumber Run();
  bool Confirmed() const { return fAnswer == kOk; }

private:
  platform::TWindow* fWindow;
  platform::VPoint& fPlace;
  platform::CommandNumber fAnswer = 0;
};
