// A batch file as merge reads it: parsed, merged, summarised, written back and drawn as the
// report page. Whatever the file says, nothing may crash, and nothing may be sized by it.
#include "fuzz/FuzzSupport.h"
#include "results/BatchFile.h"
#include "results/BatchReport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwake;
    std::string error;
    auto batch = results::ParseBatchJson(std::string(fuzz::AsText(data, size)), "f.json", error);
    if (!batch) {
        return 0;
    }
    const auto merged = results::MergeBatches({*batch}, error);
    const results::TBatch& whole = merged ? *merged : *batch;
    (void)results::BatchSummaryText(whole);
    (void)results::BatchReportHtml(whole);
    // What was read is written back as a batch file the reader takes again.
    const std::string json = results::BatchJson(*batch);
    if (!results::ParseBatchJson(json, "again.json", error)) {
        std::abort();
    }
    return 0;
}
