// A test program's main that first points XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR and the temporary folder at folders of its own, made for this run and removed after it: no test
// reaches the user's folders, and runs at the same time never meet in a shared one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace {

void SetVariable(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::random_device random;
    std::error_code error;
    fs::path home;
    do {
        home = fs::temp_directory_path() / ("voskar-test-" + std::to_string(random()));
    } while (!fs::create_directory(home, error) && !error);
    if (error) {
        std::cerr << "cannot make a throwaway folder in " << fs::temp_directory_path() << ": " << error.message()
                  << "\n";
        return 1;
    }
    for (const auto& [variable, folder] :
         {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_STATE_HOME", "state"},
          std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}, std::pair{"TMPDIR", "tmp"}}) {
        fs::create_directory(home / folder);
        SetVariable(variable, (home / folder).string());
    }
#ifdef _WIN32
    // Windows finds its temporary folder through TMP and TEMP.
    SetVariable("TMP", (home / "tmp").string());
    SetVariable("TEMP", (home / "tmp").string());
#endif
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    fs::remove_all(home, error);
    return result;
}
