#include "engine/platform/KeepFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__
// The page's copier (engine/platform/web/files.js).
EM_JS(void, keepFilesOnPage, (), { if (Module.keepFiles) Module.keepFiles(); });

void keepFiles() { keepFilesOnPage(); }
#else
void keepFiles() {}  // the file system keeps them
#endif

}  // namespace engine::platform
