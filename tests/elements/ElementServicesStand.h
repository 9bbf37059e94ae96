// The element kinds' own edits and explosion makers, registered for the length of a test.
#pragma once

#include "database/ChercherServices.h"
#include "database/CleanUpServices.h"
#include "database/ElementEdits.h"
#include "elements/ElementEditsKinds.h"
#include "elements/building/MaillageFabrique.h"
#include "drawing/CercleTrace.h"
#include "drawing/Segment3Trace.h"
#include "drawing/TexteTrace.h"

// Registers the real element services and puts back whatever was registered before.
class ElementServicesStand {
public:
  ElementServicesStand() { RegisterElementServices(); }
  ~ElementServicesStand()
  {
    ElementEditsRegistration::Set(fEdits);
    Segment3FabriqueRegistration::Set(fSegments);
    CercleFabriqueRegistration::Set(fArcs);
    TexteFabriqueRegistration::Set(fTextes);
    ChercherElemRegistration::Set(fRecherche);
    CleanUpRegistration::Set(fCleanUp);
    MaillageFabriqueRegistration::Set(fMaillage);
  }
  ElementServicesStand(const ElementServicesStand&) = delete;
  ElementServicesStand& operator=(const ElementServicesStand&) = delete;

private:
  ElementEdits* fEdits = ElementEditsRegistration::Get();
  Segment3Fabrique* fSegments = Segment3FabriqueRegistration::Get();
  CercleFabrique* fArcs = CercleFabriqueRegistration::Get();
  TexteFabrique* fTextes = TexteFabriqueRegistration::Get();
  ChercherElemServices* fRecherche = ChercherElemRegistration::Get();
  CleanUpServices* fCleanUp = CleanUpRegistration::Get();
  MaillageFabrique* fMaillage = MaillageFabriqueRegistration::Get();
};
