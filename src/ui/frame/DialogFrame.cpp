// The modal frame of the property dialogs and the state they share.
#include "ui/frame/DialogFrame.h"

#include "database/ElemD.h"
#include "foundation/EValue.h"
#include "foundation/Unite.h"
#include "shell/TKuvDoc.h"
#include "platform/framework/Failure.h"
#include "platform/framework/ViewServer.h"
#include "widgets/BEditVal.h"

platform::VPoint gBaseDDEditLocation;
platform::VPoint gElement3DEditLocation;
platform::VPoint gSegment3EditLocation;
platform::VPoint gElementTEEditLocation;
platform::VPoint gElementTEBEditLocation;
platform::VPoint gBlocEditLocation;
platform::VPoint gOuvEditLocation;
platform::VPoint gHuiEditLocation;
platform::VPoint gElementCercleEditLocation;
platform::VPoint gContourEditLocation;
platform::VPoint gContourPieceEditLocation;
platform::VPoint gElementMLTEditLocation;
platform::VPoint gPntBEditLocation;
platform::VPoint gCotationLEditLocation;
platform::VPoint gCotationAEditLocation;
platform::VPoint gAccessoire2DEditLocation;
platform::VPoint gAccessoire3DEditLocation;
platform::VPoint gTexteEditLocation;
platform::VPoint gElemBddListeEditLocation;
platform::VPoint gElemListeEditLocation;
platform::VPoint gElemCoupeEditLocation;
platform::VPoint gStyleCotationEditLocation;
platform::VPoint gECalqueEditLocation;
platform::VPoint gEReglageCalqueEditLocation;
platform::VPoint gElemDEditLocation;
platform::VPoint gStyleTexteEditLocation;
platform::VPoint gStylePatVecEditLocation;
platform::VPoint gStyleHachuEditLocation;
platform::VPoint gEditLocation;
platform::VPoint gEditDestinationLocation;
platform::VPoint gBaseInfoEditLocation;
platform::VPoint gPersEditLocation;
platform::VPoint gDialQuestion;

ElemD gCurElemD;
EShort gPoliceIndex;
Unite gTemp;
std::int16_t gPoliceFace = 0;
std::uint8_t gEditedAccIsPdf = 0;
std::uint8_t gEditedAccIsExt = 0;
std::uint8_t gCumul = 0;
double gCoteCumul = 0.0;
std::int16_t gSampleTexteSize = 0;

DialogFrame::DialogFrame(std::int16_t view, TKuvDoc* doc, platform::VPoint& place)
    : fWindow(platform::TViewServer::NewTemplateWindow(view, doc)), fPlace(place)
{
  if (fWindow == nullptr)
    throw platform::Failure(platform::TViewServer::GetLastError());
  if (fPlace.h != 0 || fPlace.v != 0) {
    fWindow->Locate(fPlace, false);
    // A place kept on a larger screen never puts the dialog out of reach.
    fWindow->ForceOnScreen();
  }
}

DialogFrame::~DialogFrame()
{
  fWindow->Close();
}

platform::TView* DialogFrame::Find(platform::IdentifierType id) const
{
  return fWindow->FindSubView(id);
}

void DialogFrame::Hide(platform::IdentifierType id) const
{
  if (platform::TView* control = Find(id))
    control->Show(false, false);
}

platform::CommandNumber DialogFrame::Run()
{
  // OK leaves a field that refuses its text (the click or key took the keyboard from it): the
  // dialog stays up behind the alert, with the value the field kept, rather than take that value.
  do
    fAnswer = fWindow->PoseModally();
  while (fAnswer == kOk && BEditVal::RefusalUntold());
  fPlace = fWindow->GetLocation();
  return fAnswer;
}
