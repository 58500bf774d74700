// What a search box tells its owner: the entry the user chose, or that the search was left.
#pragma once

#include "app/SearchIndex.h"

namespace Veltra {

class SearchBoxListener {
public:
    virtual void searchResultChosen(RefPtr<SearchIndexEntry> entry) = 0;
    virtual void searchCancelled() = 0;

protected:
    ~SearchBoxListener() = default;
};

}  // namespace Veltra
