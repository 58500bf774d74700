// The suffix index behind the search box and the process-wide set of live indexes.
#include "app/SearchIndex.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "TextCase.h"

namespace Veltra {

namespace {

using apptext::lowerCase;

std::mutex registryLock;
std::set<SearchIndex*>& registry() {
    static std::set<SearchIndex*> indexes;
    return indexes;
}

}  // namespace

void SearchIndex::add(const RefPtr<SearchIndexEntry>& entry) {
    if (!entry) return;
    const std::string text = lowerCase(entry->searchText());
    for (size_t i = 0; i < text.size(); ++i) bySuffix_.emplace(text.substr(i), entry);
}

void SearchIndex::remove(const RefPtr<SearchIndexEntry>& entry) {
    if (!entry) return;
    const std::string text = lowerCase(entry->searchText());
    for (size_t i = 0; i < text.size(); ++i) {
        auto [begin, end] = bySuffix_.equal_range(text.substr(i));
        for (auto it = begin; it != end; ++it)
            if (it->second == entry) {
                bySuffix_.erase(it);
                break;
            }
    }
}

std::vector<RefPtr<SearchIndexEntry>> SearchIndex::find(const std::string& query) const {
    const std::string key = lowerCase(query);
    std::vector<RefPtr<SearchIndexEntry>> found;
    std::set<const SearchIndexEntry*> seen;
    for (auto it = bySuffix_.lower_bound(key); it != bySuffix_.end() && it->first.compare(0, key.size(), key) == 0;
         ++it)
        if (seen.insert(it->second.get()).second) found.push_back(it->second);
    return found;
}

SearchIndex* createSearchIndex() {
    auto* index = new SearchIndex;
    const std::lock_guard<std::mutex> lock(registryLock);
    registry().insert(index);
    return index;
}

void destroySearchIndex(SearchIndex* index) {
    if (index == nullptr) return;
    {
        const std::lock_guard<std::mutex> lock(registryLock);
        registry().erase(index);
    }
    delete index;
}

std::vector<SearchIndex*> allSearchIndexes() {
    const std::lock_guard<std::mutex> lock(registryLock);
    return {registry().begin(), registry().end()};
}

}  // namespace Veltra
