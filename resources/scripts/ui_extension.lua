-- @author VeltraRender
-- @description Dialog helpers the built-in scripts share: a message box and a file choice.
-- @version 1.0
--
-- Preloaded into every stand-alone script. It only defines functions: nothing here touches veltra.gui until a
-- helper is called, so the preload succeeds in states without the gui module and without a display. Where no
-- dialog can be shown, the helpers print the message and report that nothing was chosen.

veltraUi = {}

-- Dialogs need the gui module and an X display to show them on (the toolkit cannot open a window without one).
local function dialogsAvailable()
    local display = os.getenv("DISPLAY")
    return type(veltra) == "table" and type(veltra.gui) == "table" and type(veltra.gui.showDialog) == "function"
        and display ~= nil and display ~= ""
end

-- Shows a message box with the title, the text and the buttons (default {"Ok"}); icon is a number of the
-- button dialog (1 none, 2 question, 3 warning, 4 information, default 4). Returns the number of the button
-- pressed, counted from 1, or nil when no dialog could be shown.
function veltraUi.messageBox(title, text, buttons, icon)
    title, text = tostring(title or ""), tostring(text or "")
    if dialogsAvailable() then
        local shown, result = pcall(veltra.gui.showDialog, {
            type = veltra.gui.dialogType.BUTTON_DIALOG,
            title = title,
            text = text,
            buttonTexts = buttons or {"Ok"},
            icon = icon or 4,
        })
        if shown then return result.result end
    end
    print(title ~= "" and (title .. ": " .. text) or text)
    return nil
end

-- Lets the user choose a file. The options table may hold path (the starting folder or file), wildcards
-- ("*.png;*.exr"), save (true for a file to write) and browseDirectory (true to choose a folder). Returns
-- the absolute path chosen, or nil when the user cancelled or no dialog could be shown.
function veltraUi.chooseFile(title, options)
    options = options or {}
    if not dialogsAvailable() then
        print(tostring(title or "") .. ": no file can be chosen without a dialog")
        return nil
    end
    local request = {type = veltra.gui.dialogType.FILE_DIALOG, title = tostring(title or "")}
    for _, key in ipairs{"path", "wildcards", "save", "browseDirectory"} do
        if options[key] ~= nil then request[key] = options[key] end
    end
    local shown, result = pcall(veltra.gui.showDialog, request)
    if not shown then
        print(tostring(title or "") .. ": " .. tostring(result))
        return nil
    end
    if result.result == nil or result.result == "" then return nil end
    return result.result
end
