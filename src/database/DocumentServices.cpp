// Registration of the document services.
#include "database/DocumentServices.h"

namespace {

DocumentServices* gDocumentServices = nullptr;

}  // namespace

DocumentServices* RegisterDocumentServices(DocumentServices* services)
{
  DocumentServices* previous = gDocumentServices;
  gDocumentServices = services;
  return previous;
}

DocumentServices* GetDocumentServices()
{
  return gDocumentServices;
}
