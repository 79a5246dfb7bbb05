#pragma once
// Files written to the data directory outlive the program. On the desktop the file system keeps
// them. In a browser the folder lives in the page's memory: the page loads it from IndexedDB before
// the game starts, and keepFiles() copies what changed in it back at once, so that closing the
// tab right after a write keeps that write. Call it after every write that must survive.
namespace engine::platform {

void keepFiles();

}  // namespace engine::platform
