// Shared set-up of the configuration tests: fresh option globals, a log file to read back and the
// screen output captured.
#ifndef TEST_CFG_HELPERS_H
#define TEST_CFG_HELPERS_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "nuv_data_upload.h"
#include "nuv_register_modules.h"
#include "nuv_upl_config.h"
#include "nuv_upl_modules.h"
#include "nuv_upl_summary.h"
#include "support/site_fixture.h"

// Each test runs between SetUp, which resets the option globals and opens a nameless log file, and
// TearDown, which closes it. Opt passes one option line to the handler, OptOut does the same and
// returns the screen text, Echo builds the expected echo line, and LogText reads back what went to
// the log.
class CfgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The single assignments further down follow these three calls so that their values win
        // over whatever the calls left behind.
        NUV_UPL_cfg_init_options();
        NUV_UPL_register_functions();
        NUV_UPL_modules_init();
        geMode = NUV_MODE_ITEMS;
        giBomMode = 0;
        gpszCurrentModuleName = NULL;
        memset(&gCurrentModule, 0, sizeof(gCurrentModule));
        giVerbose = 0;
        giDataValidation = -1;
        giDataValidationImport = -1;
        giDataValidationLineCount = 1;
        giDataLineBatchSize = 0;
        giDataLineStart = 0;
        giReportFile = 0;
        giSetModuleDefaultsErrors = 0;
        gszLogFile[0] = '\0';
        // A tmpfile has no name and vanishes when closed, so no test has to delete it.
        fLogFile = tmpfile();
        ASSERT_NE(fLogFile, nullptr);
    }

    void TearDown() override
    {
        if (fLogFile != NULL) {
            fclose(fLogFile);
            fLogFile = NULL;
        }
    }

    // Hands one option line to the handler, as a line reader would.
    static int Opt(const std::string &line, int source = NUV_CFG_SRC_CFG)
    {
        // The line is copied into the global buffer because the handler edits it in place.
        snprintf(gszInputLine, sizeof(gszInputLine), "%s", line.c_str());
        return NUV_UPL_set_cfg_option(gszInputLine, source);
    }

    // The same, returning what it wrote to the screen.
    static std::string OptOut(const std::string &line, int source = NUV_CFG_SRC_CFG)
    {
        // Only one stdout capture can be open at a time, so a test that is already capturing has
        // to call Opt instead.
        testing::internal::CaptureStdout();
        Opt(line, source);
        return testing::internal::GetCapturedStdout();
    }

    static std::string LogText()
    {
        // Reading up to end of file leaves the position at the end, so later log writes are
        // appended.
        fflush(fLogFile);
        std::string text;
        rewind(fLogFile);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), fLogFile)) > 0) {
            text.append(buf, n);
        }
        return text;
    }

    static std::string Echo(const char *tag, const char *keyword, const char *value)
    {
        char line[512];
        // The keyword is padded to 34 characters but never cut, so a longer one shifts the value
        // to the right.
        snprintf(line, sizeof(line), "[%s] %-34s  =  [%s]\n", tag, keyword, value);
        return line;
    }
};

// A temporary folder for the file tests, removed afterwards.
class TempDir
{
public:
    TempDir()
    {
        path_ = qvtest::temp_dir();
    }
    ~TempDir() { qvtest::remove_temp(path_); }
    const std::string &path() const { return path_; }
    std::string Write(const std::string &name, const std::string &content) const
    {
        std::string full = path_ + "/" + name;
        FILE *fp = fopen(full.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), fp);
        fclose(fp);
        return full;
    }

private:
    std::string path_;
};

#endif
