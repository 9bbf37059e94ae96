// The dialogs that list records open, supplied by the widget kit once it runs.
#pragma once

#include <cstdint>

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
  // The property dialog of a record built from view resource `view` (a named drawing's 1009 or its
  // short form 1063); stores the edited fields on OK. Non-zero when the user confirmed; a kit
  // without that dialog answers 0.
  virtual std::int16_t EditRecord(TKuvDoc* doc, ElemListe* record, std::int16_t view);
};

// Makes dialogs the implementation used from now on (null withdraws it); the previous one.
ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs);
ListeDialogs* GetListeDialogs();
