// The scripted graph (GT_SCRIPTED): a graph whose content a script makes. The script text is A_SCRIPT, typed
// in or read from the file A_FILENAME (in A_PACKAGE); the graph runs it through the graph-script seam
// (onInit once, onEvaluate at every evaluation, onShutdown before it is dropped). It always holds its input
// node "__inputs__"; only its linkers may be edited by the user, and the input node can be neither deleted
// nor replaced (nor an input linker while the input node is locked).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "foundation/FileName.h"
#include "foundation/ImageType.h"
#include "foundation/RefCounter.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ScriptedGraphInputNode.h"
#include "nodetypes/graphs/ScriptedPinInfo.h"
#include "nodetypes/services/GraphScripts.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

class ScriptedGraph : public NodeGraph {
public:
    // The pixels of an image handed to setIcon: rows bottom first without gaps, in the layout of the type.
    struct IconSource {
        ImageType type = LDR_RGBA;
        uint32_t width = 0;
        uint32_t height = 0;
        const uint8_t* pixels = nullptr;
    };
    // An icon a script gave: rows top first, 4 premultiplied bytes per pixel in the toolkit's ARGB memory
    // order (blue, green, red, alpha).
    struct IconPixels {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> bgra;
    };

    static constexpr const char* kInputNodeName = "__inputs__";
    static constexpr Vec2<float> kInputNodePosition{100.0f, -70.0f};

    ScriptedGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    // A loaded script gets onShutdown first.
    ~ScriptedGraph() override;

    // Builds the graph with the scripted graph description, whatever info it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);

    // A_COLOR when any component is not zero (at gamma 0.4545455), else the graph type's colour.
    uint32_t colour() const override;
    // A_EXECUTE and A_RELOAD are never saved; A_SCRIPT only while no script file is named.
    bool isAttributeSaved(AttributeId id) const override;
    // Reads the script file when A_FILENAME changed or A_RELOAD is set (editing A_SCRIPT directly drops the
    // file name instead, so that the edited text is what gets saved), re-initialises the script when the text
    // changed or A_EXECUTE (A_RELOAD) asks for it, then runs onEvaluate with the input node unlocked. The
    // result is the callback's truth; true without a script or when the callback failed (the script is then
    // shut down and dropped, A_EXECUTE keeps its value).
    bool onEvaluate() override;
    // On a fresh copy: shares the source's input pin descriptions, keeps exactly one input node and
    // initialises its own script (A_EXECUTE 2).
    void copyInternalState(const NodeItem& source) override;
    // The application's file chooser for a script file ("Select script file", "*.lua"), remembering the
    // folder in A_LAST_SCRIPT_DIRECTORY.
    FileName chooseFile(const std::string& titleSuffix) override;
    // Only in script developer mode (the local preference A_SCRIPT_DEVELOPER_MODE) can the inside be opened.
    bool isInspectable() const override;
    // Deletes every item but the input node and the linkers (no notification).
    void reset();
    // The running script; null while none is loaded.
    GraphScript* script() const { return script_.get(); }
    // Only linker nodes are editable.
    bool isItemEditable(const NodeItem* item) const override;
    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;

    // The script's icon when it gave one, else the graph type's icon.
    const juce::Image* icon() const override;
    // Null: the graph type's icon again. An LDR_RGBA image becomes the icon, turned upside down and
    // premultiplied; any other type logs "Need a LDR RGBA image" and leaves the icon as it is.
    void setIcon(const IconSource* source);
    // The script's icon; null while the graph shows its type's icon.
    const IconPixels* scriptIcon() const { return scriptIcon_.get(); }

    // The text file resource the script was read from; null for a script typed into the graph.
    const FileDataRef<TextFile>& scriptFile() const { return scriptFile_; }
    void setScriptFile(const FileDataRef<TextFile>& file) { scriptFile_ = file; }
    // Whether the script was read from a file on disk (not from a package, not typed in).
    bool isPlainFileScript() const;

    // Module lookup for require, while script runs: for a plain-file script the module file next to it is
    // recorded and nothing is loaded (the Lua path finds it); otherwise the listed module file of the same
    // name is loaded into the script's state. True when a chunk (or a load error) was left there.
    bool loadModule(const std::string& moduleName, GraphScript& script);
    // The folder of A_FILENAME joined with the module's file path ("lib.util" is lib/util.lua) when that file
    // exists; else empty.
    FileName moduleFileNextToScript(const std::string& moduleName) const;
    // The first entry of A_REQUIRED_LUA_FILENAMES whose last component is that of the module's file path;
    // else empty.
    FileName moduleFileFromList(const std::string& moduleName) const;
    // Appends the file to A_REQUIRED_LUA_FILENAMES unless its full text is there already.
    void addRequiredModuleFile(const FileName& file);

    ScriptedGraphInputNode* inputNode() const { return inputNode_; }
    // Entry i describes pin i of the input node; null means the standard description of its linker's type.
    const std::vector<RefPtr<ScriptedPinInfo>>& inputPinInfos() const { return inputPinInfos_; }

    // ---- the inputs as scripts edit them
    // True while the input node is not locked (or there is none): the script may change the input linkers.
    bool inputLinkersEditable() const;
    // The standard description of an input of the linker's output type (bool, float, int, transform,
    // texture, enum, string); for any other type the description of the linker's own P_INPUT pin.
    const NodePinInfo& inputPinInfoForLinker(const Node& linker) const;
    // Makes pin i of the input node the pin of input linker i: pins move with their linkers (and their
    // descriptions), linkers without a pin get one, pins whose linker went are deleted.
    void syncInputPins();
    // syncInputPins, then evaluates the input node and what it feeds.
    void syncInputPinsAndEvaluate();
    // A new input node pin for the linker, with the standard description of its type, connected to it.
    void appendInputPin(Node& linker);
    // Gives the input node pin of the linker the script's description (null, or one without a description:
    // the standard one). Logs "Not a linker node owned by this graph" or "Type mismatch" and changes nothing
    // for a wrong linker or description; a pin whose input changed since the last evaluation keeps its own.
    void updateInputLinker(Node* linker, const RefPtr<ScriptedPinInfo>& pinInfo);
    // updateInputLinker for the input linker at that position (below the number of input linkers).
    void updateInputLinkerAt(uint32_t index, const RefPtr<ScriptedPinInfo>& pinInfo);
    // Whether the input node's pin fed by the linker changed since the graph's last evaluation (false
    // without one); meaningful while onEvaluate runs.
    bool inputWasChanged(const Node* linker) const;
    // Whether the scene time changed since the script last evaluated (the input node's A_TIME).
    bool timeWasChanged() const;
    // On: every time change sets the input node's A_TIME (an unsaved SetTrueAnimator over the interval,
    // which the scene's animation interval takes in) and so runs the script; off: the animator goes.
    void setEvaluateTimeChanges(bool on, Vec2<float> interval);

protected:
    // For graph types built on the scripted graph (the render job graph).
    ScriptedGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name, Vec2<float> position);

private:
    // The input node, and an input linker while the input node is locked.
    bool isProtected(const NodeItem* item) const;
    // Reads A_FILENAME (in A_PACKAGE) and makes its text A_SCRIPT; keeps the resource. Nothing for no name or
    // a file that cannot be read.
    void loadScriptFile(bool reload);
    // Shuts the old script down, clears the graph and makes and initialises a script of A_SCRIPT.
    void reinitialiseScript();
    // onShutdown, then the script is dropped.
    void shutdownScript();

    ScriptedGraphInputNode* inputNode_ = nullptr;
    std::vector<RefPtr<ScriptedPinInfo>> inputPinInfos_;
    std::unique_ptr<IconPixels> scriptIcon_;
    // The toolkit image of scriptIcon_, when the icon set can make one.
    std::shared_ptr<const juce::Image> scriptIconImage_;
    FileDataRef<TextFile> scriptFile_;
    std::unique_ptr<GraphScript> script_;
};

// Gives dynamic pin `index` of the node a new description in place: same position, same source, named after
// the source (the pin's own name without one); the old pin is deleted.
void replaceInputPinInfo(Node& node, uint32_t index, const NodePinInfo& description);

}  // namespace Veltra
