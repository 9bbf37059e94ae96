// The dialogs that list records open, supplied by the widget kit once it runs.
#pragma once

#include <cstdint>

class ElemCoupe;
class ElemD;
class ElemListe;
class TKuvDoc;

// Dialogs of list records, implemented by the widget kit and registered at start-up. Until one is
// registered, every dialog answers "not confirmed" and changes nothing.
class ListeDialogs {
public:
  virtual ~ListeDialogs() = default;
  // The modal name dialog of a named record; stores the edited name on OK. Non-zero when the user
  // confirmed.
  virtual std::int16_t EditName(TKuvDoc* doc, ElemListe* record) = 0;
  // The dialog of a named section definition; stores the edited name and settings on OK. Non-zero
  // when the user confirmed. A kit that has no such dialog leaves it unconfirmed.
  virtual std::int16_t EditCoupe(TKuvDoc* doc, ElemCoupe* record);
  // The named-drawing dialog (view 1009) and its short form with the name and the computation kind
  // only (view 1063); they store the edited fields on OK. Non-zero when the user confirmed; a kit
  // without them leaves them unconfirmed.
  virtual std::int16_t EditElemD(TKuvDoc* doc, ElemD* record);
  virtual std::int16_t EditElemD2(TKuvDoc* doc, ElemD* record);
};

// Makes dialogs the implementation used from now on (null withdraws it); the previous one.
ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs);
ListeDialogs* GetListeDialogs();
