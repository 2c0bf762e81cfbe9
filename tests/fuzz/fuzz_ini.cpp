// The INI store loading whatever a settings file holds: every reading call on what was
// loaded, and a save that must load back to the same sections and parameters.
#include "scratch_folder.h"
#include "storage/fast_ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace velt;

namespace {

using Snapshot =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Copies every section in index order, hidden duplicates included, with each parameter in stored
// order, so that two loads compare as plain values.
Snapshot Take(const TFastIniFile& ini) {
    Snapshot s;
    for (int i = 0; i < ini.SectionCount(); ++i) {
        const TIniSection* section = ini.SectionByIndex(i);
        auto& entry =
            s.emplace_back(section->GetName(), std::vector<std::pair<std::string, std::string>>{});
        for (const TIniParam& param : section->GetParams())
            entry.second.emplace_back(param.Key(), param.Value());
    }
    return s;
}

// True when the text holds no CR, LF or NUL; the three-argument string constructor is needed
// because a plain C string would stop at the NUL.
bool OneLineText(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("in.ini", {reinterpret_cast<const char*>(data), size});
    Snapshot loaded;
    {
        TFastIniFile ini(path);
        // Loading alone must not mark the store as changed.
        if (ini.IsModified())
            std::abort();
        loaded = Take(ini);
        for (int i = 0; i < ini.SectionCount(); ++i) {
            const auto& [name, params] = loaded[static_cast<size_t>(i)];
            if (name.empty() || !OneLineText(name) || ini.FindSection(name) == nullptr)
                std::abort();
            // A later section of the same name is hidden behind the first one.
            const bool visible = ini.FindSection(name) == ini.SectionByIndex(i);
            for (const auto& [key, value] : params) {
                if (key.empty() || !OneLineText(key) || !OneLineText(value) ||
                    (visible && !ini.ValueExists(name, key)))
                    std::abort();
                (void)ini.ReadString(name, key, "");
                (void)ini.ReadInteger(name, key, -1);
                (void)ini.ReadBool(name, key, false);
            }
            // The form and column-width readers run on every loaded section name; their results go
            // unchecked, so the calls only have to run through.
            FormBounds bounds;
            (void)ini.ReadForm(name, bounds);
            std::vector<int> widths(4, 50);
            ini.ReadColumnWidths(name, "ListView", widths);
        }
        // Save writes back to the same path, so the second load below reads exactly what was saved
        // and must give the same snapshot, duplicate sections included.
        if (!ini.Save())
            std::abort();
    }
    TFastIniFile again(path);
    if (Take(again) != loaded)
        std::abort();
    return 0;
}
