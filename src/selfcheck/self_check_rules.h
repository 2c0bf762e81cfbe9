#pragma once

#include "labels/printer_probe.h"
#include "records/server_probe.h"
#include "selfcheck/link_probe.h"
#include "selfcheck/self_check.h"
#include "storage/folder_probe.h"

#include <cstdint>
#include <vector>

namespace velt {

// How the self-check judges what the probes found.

inline constexpr int CertificateAmberDays = 30;
inline constexpr int64_t ClockAmberSeconds = 30;
// The PC's clock is written into every board by "Установить".
inline constexpr int64_t ClockRedSeconds = 120;
inline constexpr uint64_t FolderRedBytes = 100ull * 1024 * 1024;

CheckLine JudgeLink(const LinkProbe& probe);
CheckLine JudgePrinter(const PrinterProbe& probe);
// Connection, certificate and password, then the PC's clock against the server's.
std::vector<CheckLine> JudgeServer(const ServerProbe& probe);
CheckLine JudgeFolder(const std::string& folder, const FolderProbe& probe);
CheckLine JudgeJournal(int waiting);

} // namespace velt
