// The import-settings dialog of geometry and volume resources, run through the settings dialog runner of
// the node types (headless: none, which answers Cancel at once).
#pragma once

class FileData;
namespace Veltra {
class AttributeSet;
}

// Shows "Import settings for <last token of the file name>" over a copy of the resource's attributes; on Ok
// the chosen values are written into target and the result is true. Cancel leaves target unchanged.
bool runImportSettingsDialog(const FileData& resource, Veltra::AttributeSet* target);
