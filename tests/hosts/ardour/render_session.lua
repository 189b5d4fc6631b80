-- Renders a plug-in in Ardour's headless Lua tool (ardour7-lua) and writes what
-- each track played as a float WAV.
--
--   ardour7-lua render_session.lua <work folder> <seconds> <plug-in type>
--       <plug-in id> <render>...
--
-- <plug-in type> is a name in ARDOUR.PluginType (LV2, VST3, LXVST). Every
-- <render> becomes one stereo track: "dry" has no plug-in; "<name>" or
-- "<name>:<control>=<value>,..." has the plug-in, with those controls set in the
-- host's own units. A control name matches when it, or its part after the last
-- ':', equals the given one ignoring case, with '_' read as ' '.
--
-- Each track runs the "Host Test Signal" generator, then the plug-in, then the
-- "Host Test Capture" tap (both scripts live in the configuration's scripts
-- folder). The generator follows the transport position, and every tap keeps
-- the same range of positions, so all tracks see the very same input samples.
-- The transport rolls in real time; the range starts after a lead-in, so that
-- parameter ramps and filter start-up lie before it. The result is
-- <work folder>/<render name>.wav, with the session in <work folder>/session.
--
-- Ardour's own export is not used: in Ardour 7.3 its export graph corrupts the
-- heap in a good share of headless runs, even with no plug-in at all.
--
-- Prints "plugin", "control", "rendered", "render-done" and, last,
-- "session-closed" lines for the caller.

io.stdout:setvbuf("line")

local workFolder, seconds, pluginType, pluginId = arg[1], tonumber(arg[2]), arg[3], arg[4]
local renders = {}
for i = 5, #arg do renders[#renders + 1] = arg[i] end
assert(pluginId and seconds and #renders > 0, "usage: see the comment at the top")
assert(ARDOUR.PluginType[pluginType], "unknown plug-in type " .. tostring(pluginType))

local sampleRate = 48000
local leadInSamples = sampleRate // 2
local rangeSamples = math.floor(seconds * sampleRate)
local captureHeader = 4   -- words before the samples in the tap's shared memory
local captureSeconds = 10  -- what the tap can hold
assert(seconds > 0 and seconds <= captureSeconds, "at most " .. captureSeconds .. " seconds")

local function controlKey(name)
    return string.lower(string.gsub(string.match(name, "([^:]*)$"), "_", " "))
end

local function parseRender(text)
    local name, settings = string.match(text, "^([%w_-]+):?(.*)$")
    assert(name, "bad render " .. text)
    local values = {}
    for key, value in string.gmatch(settings, "([^,=]+)=([^,]+)") do
        values[#values + 1] = { key = controlKey(key), value = assert(tonumber(value), "bad value " .. value) }
    end
    return name, values
end

local function insertScript(track, name, index)
    local processor = ARDOUR.LuaAPI.new_luaproc(Session, name)
    assert(not processor:isnil(), "the script " .. name .. " is missing")
    assert(track:add_processor_by_index(processor, index, nil, true) == 0)
    return processor
end

local function insertPlugin(track, renderName, values)
    local processor = ARDOUR.LuaAPI.new_plugin(Session, pluginId, ARDOUR.PluginType[pluginType], "")
    assert(not processor:isnil(), "Ardour could not load " .. pluginId)
    assert(track:add_processor_by_index(processor, 1, nil, true) == 0, "could not insert the plug-in")

    local plugin = processor:to_insert():plugin(0)
    print(string.format("plugin\t%s\t%s\t%s", renderName, plugin:name(), plugin:maker()))

    local automatable = processor:to_automatable()
    local controls = {}
    for parameter in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(parameter, false)
        if not control:isnil() then
            controls[controlKey(control:name())] = control
            print(string.format("control\t%s\t%s\t%.9g\t%.9g\t%.9g", renderName, control:name(),
                                control:lower(), control:upper(), control:normal()))
        end
    end

    for _, setting in ipairs(values) do
        local control = assert(controls[setting.key], "the plug-in has no control " .. setting.key)
        control:set_value(setting.value, PBD.GroupControlDisposition.NoGroup)
    end
end

local function writeFloatWav(path, samples, frames)
    local file = assert(io.open(path, "wb"))
    local dataBytes = frames * 2 * 4
    file:write("RIFF", string.pack("<I4", 36 + dataBytes), "WAVE",
               "fmt ", string.pack("<I4I2I2I4I4I2I2", 16, 3, 2, sampleRate, sampleRate * 8, 8, 32),
               "data", string.pack("<I4", dataBytes))
    local chunk = 1024
    for first = 1, 2 * frames, chunk do
        local last = math.min(first + chunk - 1, 2 * frames)
        local values = {}
        for i = first, last do values[#values + 1] = samples[i] end
        file:write(string.pack("<" .. string.rep("f", #values), table.unpack(values)))
    end
    file:close()
end

local backend = assert(AudioEngine:set_backend("None (Dummy)", "", ""),
                       "no dummy backend: is hide-dummy-backend 0 in the configuration?")
backend:set_device_name("Silence")
AudioEngine:set_sample_rate(sampleRate)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(create_session(workFolder .. "/session", "render", sampleRate), "could not create a session")

local taps = {}
for i, text in ipairs(renders) do
    local name, values = parseRender(text)
    local track = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                          ARDOUR.TrackMode.Normal, true):front()
    insertScript(track, "Host Test Signal", 0)
    if name ~= "dry" then
        insertPlugin(track, name, values)
    end
    local tap = insertScript(track, "Host Test Capture", -1)
    local memory = tap:to_insert():plugin(0):to_luaproc():shmem()
    memory:atomic_set_int(1, leadInSamples)
    memory:atomic_set_int(2, rangeSamples)
    taps[i] = { name = name, memory = memory }
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local deadline = ARDOUR.LuaAPI.monotonic_time() + (10 + seconds * 4) * 1000000
for _, tap in ipairs(taps) do
    while tap.memory:atomic_get_int(0) == 0 do
        assert(ARDOUR.LuaAPI.monotonic_time() < deadline, "the transport did not reach the end of the range")
        ARDOUR.LuaAPI.usleep(20000)
    end
end
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)

for _, tap in ipairs(taps) do
    local path = workFolder .. "/" .. tap.name .. ".wav"
    writeFloatWav(path, tap.memory:to_float(captureHeader):array(), rangeSamples)
    print("rendered\t" .. path)
end

print("render-done")

-- Drop every reference into the session before closing it (an object that
-- outlives its session is freed after it), so that each plug-in instance
-- shuts down before the process ends.
taps = nil
collectgarbage()
collectgarbage()
close_session()
print("session-closed")
