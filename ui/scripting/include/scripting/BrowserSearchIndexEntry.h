// The entries of the Lua API browser's search: module members by name and node and graph types by default
// name, each opening its page in the browser.
#pragma once

#include <string>

#include "app/SearchIndex.h"
#include "scripting/ApiDocPage.h"

namespace Veltra {

class BrowserSearchIndexEntry : public SearchIndexEntry {
public:
    BrowserSearchIndexEntry(std::string searchText, std::string displayText, ApiDocPage page);

    std::string displayText() const override { return displayText_; }
    // Shows the page in the browser window, when there is one.
    void activate() override;

    const ApiDocPage& page() const { return page_; }

private:
    std::string displayText_;
    ApiDocPage page_;
};

// Adds an entry for every member of every registered module (the modules the module list hides too, and
// functions beginning with "__"), then for every node and graph type that is not internal.
void buildBrowserSearchIndex(SearchIndex& index);

}  // namespace Veltra
