// Any bytes as a content file: parsed, or refused with a DataError; never a crash, a hang or a
// leak, and every message names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/content/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto file = engine::content::DataFile::parse(text, "fuzz.json");
        (void)engine::content::shortText(file.root());
        (void)file.lineOf(engine::content::JsonPointer());
    } catch (const engine::content::DataError& e) {
        if (std::string(e.what()).rfind("fuzz.json", 0) != 0) std::abort();  // a message that names no file
    }
    return 0;
}
