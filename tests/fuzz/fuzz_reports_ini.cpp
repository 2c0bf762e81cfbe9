// The printable label list loading whatever "Reports.ini" holds. "%DATA%" in the input
// stands for the scratch folder, which holds the templates a.fr3, b.fr3 and A.fr3 and a
// folder dir.fr3, so that entries can name files that exist. The list loaded must hold
// only existing files, each once, no more than the file has sections; saved over the
// file, it must replace the file completely and load back to the same list.
#include "labels/label_report_list.h"
#include "scratch_folder.h"
#include "storage/fast_ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace velt;

namespace {

constexpr std::string_view Placeholder = "%DATA%";

std::string Expand(std::string_view input) {
    std::string text;
    for (size_t at = 0;;) {
        const size_t mark = input.find(Placeholder, at);
        text += input.substr(at, mark - at);
        if (mark == std::string_view::npos)
            return text;
        text += fuzz::ScratchFolder();
        at = mark + Placeholder.size();
    }
}

bool SameList(const LABEL_REPORT_LIST& a, const LABEL_REPORT_LIST& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i)->FN != b.At(i)->FN || a.At(i)->PRN != b.At(i)->PRN)
            return false;
    }
    return true;
}

int SectionsIn(const std::string& path) {
    const TFastIniFile ini(path);
    return ini.SectionCount();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* name : {"a.fr3", "b.fr3", "A.fr3"})
        fuzz::WriteScratchFile(name, "");
    std::filesystem::create_directory(fuzz::ScratchFolder() + "dir.fr3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("Reports.ini", Expand({reinterpret_cast<const char*>(data), size}));
    LABEL_REPORT_LIST loaded;
    loaded.Load(path);
    if (loaded.Count() > SectionsIn(path))
        std::abort();
    for (int i = 0; i < loaded.Count(); ++i) {
        const std::string& fn = loaded.At(i)->FN;
        std::error_code error;
        if (!std::filesystem::is_regular_file(fn, error) || loaded.IndexOf(fn) != i)
            std::abort();
    }

    int saveError = 0;
    if (!loaded.Save(path, saveError))
        std::abort();
    if (SectionsIn(path) != loaded.Count())
        std::abort();
    LABEL_REPORT_LIST again;
    again.Load(path);
    if (!SameList(loaded, again))
        std::abort();
    return 0;
}
