// Libraries of an older format: the older readers and the import made available to library loading.
#pragma once

// Lets library entries load files of the older two- and three-dimensional formats, as converted
// symbols are, by importing them into the library's database.
void RegisterOlderLibraryReader();
