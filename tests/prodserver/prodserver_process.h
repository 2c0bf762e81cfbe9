#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace velt::test {

// A self-signed certificate for 127.0.0.1 made by scripts/make-test-cert:
// dir/name.crt (also the CA file a client trusts) and dir/name.key, valid for `days`
// (0: the script's default).
bool MakeTestCert(const std::string& dir, const std::string& name, int days = 0);

// Runs prodserver with the arguments and returns its exit code (-1 when it did not run);
// its output is dropped.
int RunProdServer(const std::vector<std::string>& args);

// A prodserver process listening on a free loopback port, stopped at destruction.
class ProdServerProcess {
public:
    ProdServerProcess() = default;
    ~ProdServerProcess();
    ProdServerProcess(const ProdServerProcess&) = delete;
    ProdServerProcess& operator=(const ProdServerProcess&) = delete;

    // Starts `prodserver --port 0 args...` and returns once it listens.
    bool Start(const std::vector<std::string>& args);
    // SIGTERM and wait; true when it exited with 0.
    bool Stop();

    int Port() const { return ListenPort; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(ListenPort); }

private:
    pid_t Pid = -1;
    int ListenPort = 0;
};

// A loopback port on which nothing listens (for a moment at least).
int UnusedPort();

} // namespace velt::test
