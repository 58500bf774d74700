-- veltra.image from a stand-alone script: creation limits, pixel addressing (1-based, top row first, stored
-- bottom row first), the per-type pixel forms, raw pixel access, loading, saving with metadata and base64.
-- arg[1] is a writable folder; the caller checks the files written there with pngcheck and exrheader.
local image = veltra.image
local folder = assert(arg and arg[1], "no output folder")

local function raises(text, f, ...)
  local ok, message = pcall(f, ...)
  assert(not ok, "no error, expected: " .. text)
  assert(string.find(message, text, 1, true), "expected '" .. text .. "', got: " .. tostring(message))
end

-- creation
raises("failed to create image", image.create, {size = {0, 4}, type = 0})
raises("failed to create image", image.create, {size = {4, 0}, type = 0})
raises("failed to create image", image.create, {size = {2, 2}, type = 4})
raises("failed to create image", image.create, {size = {40000, 1}, type = 0})
local one = image.create{size = {1, 1}, type = 3}
assert(one:getPixel(1, 1) == 0, "a new HDR_MONO pixel is 0")
local props = image.create{size = {4, 3}, type = 0}:getProperties()
assert(props.byteSize == 48 and props.channelCount == 4 and props.bytesPerChannel == 1, "LDR_RGBA record")
assert(props.hasTransparancy == true and props.isHdr == false, "LDR_RGBA flags")

-- LDR_RGBA addressing: (1, 1) is the top left pixel, stored in the last row
local rgba = image.create{size = {2, 2}, type = 0}
rgba:setPixel(1, 1, {255, 0, 0, 255})
local pixel = rgba:getPixel(1, 1)
assert(pixel[1] == 255 and pixel[2] == 0 and pixel[3] == 0 and pixel[4] == 255, "read back")
local ffi = require("ffi")
local raw = rgba:getRawPixels()
assert(raw.length == 16 and raw.elementSize == 1, "raw size")
local bytes = ffi.cast("uint8_t*", raw.ptr)
assert(bytes[8] == 255 and bytes[9] == 0 and bytes[10] == 0 and bytes[11] == 255, "first 4 bytes of the last row")
for i = 0, 7 do assert(bytes[i] == 0, "the bottom row is untouched") end
raises("invalid pixel coordinates (0, 1)", rgba.setPixel, rgba, 0, 1, {1, 2, 3, 4})
raises("invalid pixel coordinates (3, 1)", rgba.setPixel, rgba, 3, 1, {1, 2, 3, 4})
raises("invalid pixel coordinates (1, 3)", rgba.getPixel, rgba, 1, 3)
raises("Expecting a 4-component vector.", rgba.setPixel, rgba, 1, 1, {1, 2, 3})

-- per-type forms
local mono = image.create{size = {3, 1}, type = 1}
mono:setPixel(1, 1, 300)
assert(mono:getPixel(1, 1) == 44, "300 stores its low byte")
mono:setPixel(2, 1, -1)
assert(mono:getPixel(2, 1) == 255, "-1 stores 255")
local monoRaw = mono:getRawPixels()
assert(monoRaw.length == 4 and monoRaw.elementSize == 1, "3 bytes round up to one word")
local hdr = image.create{size = {2, 1}, type = 2}
hdr:setPixel(2, 1, {0.5, -1.25, 4, 1})
local value = hdr:getPixel(2, 1)
assert(value[1] == 0.5 and value[2] == -1.25 and value[3] == 4 and value[4] == 1, "floats as they come")

-- properties through the userdata
assert(rgba.size[1] == 2 and rgba.size[2] == 2, "size key")
assert(type(rgba.getPixel) == "function", "method key")
assert(rgba.noSuchKey == nil, "unknown key")

-- loading
raises('failed to load image "' .. folder .. '/missing.png"', image.load, folder .. "/missing.png", 0)

-- saving: the extension follows the type, the metadata goes into the header
image.save(rgba, folder .. "/x")
local saved = image.load(folder .. "/x.png", 0)
local back = saved:getPixel(1, 1)
assert(back[1] == 255 and back[4] == 255, "the saved file keeps the top left pixel")
raises('failed to load image "' .. folder .. '/x.png"', image.load, folder .. "/x.png", 7)
local monoLoaded = image.load(folder .. "/x.png", 1)
assert(monoLoaded:getProperties().channelCount == 1, "channels 1 gives one channel")
image.save(hdr, folder .. "/y.png", {veltraTestKey = "veltra test value", [7] = "seven"})
assert(io.open(folder .. "/y.exr", "rb"), "an HDR image is written as .exr")
assert(not io.open(folder .. "/y.png", "rb"), "no .png for an HDR image")
raises("expecting a table with key/value pairs", image.save, rgba, folder .. "/z", "text")
raises("expecting a table with key/value pairs", image.save, rgba, folder .. "/z", nil)
raises("expecting a table with key/value pairs", image.save, rgba, folder .. "/z", {key = {}})
raises('failed to save image to "' .. folder .. '/no/such/folder/z.png"', image.save, rgba,
       folder .. "/no/such/folder/z.jpg")

-- base64 with the line breaks coreutils writes
local noise = image.create{size = {8, 8}, type = 0}
for y = 1, 8 do for x = 1, 8 do noise:setPixel(x, y, {x * 31, y * 29, (x * y) % 256, 255}) end end
image.save(noise, folder .. "/noise")
local pipe = assert(io.popen("base64 '" .. folder .. "/noise.png'"))
local text = pipe:read("*a")
pipe:close()
assert(string.find(text, "\n.", 1), "the text has line breaks")
local decoded = image.fromBase64(text, 0)
for y = 1, 8 do
  for x = 1, 8 do
    local a, b = decoded:getPixel(x, y), noise:getPixel(x, y)
    assert(a[1] == b[1] and a[2] == b[2] and a[3] == b[3], "pixel " .. x .. "," .. y)
  end
end
raises("failed to load image from string", image.fromBase64, "bm90IGFuIGltYWdl", 0)
print("image module ok")
