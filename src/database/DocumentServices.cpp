// Registration of the document services.
#include "database/DocumentServices.h"

#include "platform/system/Registration.h"

// Keeps the application's document services in a shared registration; callers such as
// CoupeListe::DialAdd test the result for null.
DocumentServices* RegisterDocumentServices(DocumentServices* services)
{
  return platform::Registration<DocumentServices>::Set(services);
}

DocumentServices* GetDocumentServices()
{
  return platform::Registration<DocumentServices>::Get();
}
