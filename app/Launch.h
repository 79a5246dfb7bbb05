#pragma once
// The moment the program started (main's first line), for the time to its first drawn frame.
namespace app {

void markLaunch();
// Milliseconds since markLaunch(); since the first call when it was never marked.
double millisecondsSinceLaunch();

}  // namespace app
