// Preloaded into the windowed game when its leaks are checked: libraries stay loaded until the
// process ends (dlclose does nothing), so that what a GL driver keeps to the end is named by its
// library and the suppressions can match it. Mesa unloads its driver when the display closes, and
// its leaks would otherwise show as coming from no known library.
extern "C" int dlclose(void*) { return 0; }
