// Mesa's drivers are loaded and unloaded with each GL context. Kept loaded for the whole test run,
// the allocations they hold until exit stay attributable to them, so the leak checker's list of
// system libraries can leave them out; unloaded, they would show as leaks of unknown origin.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class KeepGlDriversLoaded : public testing::Environment {
public:
    void SetUp() override {
        for (const char* library : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libgallium_dri.so",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // absent ones do not matter
    }
};

const auto* const kDrivers = testing::AddGlobalTestEnvironment(new KeepGlDriversLoaded);

}  // namespace
