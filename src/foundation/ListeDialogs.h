// The name dialog that list records open, supplied by the widget kit once it runs.
#pragma once

#include <cstdint>

class ElemListe;

// The name dialog of list records, implemented by the widget kit and registered at start-up. Until
// one is registered, the dialog answers "not confirmed" and changes nothing.
class ListeDialogs {
public:
  virtual ~ListeDialogs() = default;
  // The modal name dialog of a named record; stores the edited name on OK. Non-zero when the user
  // confirmed.
  virtual std::int16_t EditName(ElemListe* record) = 0;
};

// Makes dialogs the implementation used from now on (null withdraws it); the previous one.
ListeDialogs* RegisterListeDialogs(ListeDialogs* dialogs);
ListeDialogs* GetListeDialogs();
