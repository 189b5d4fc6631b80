-- Renders Zoli's VST 2.4 build in a headless Ardour session.
--
-- Two stereo tracks take the same generated input. The first is left dry
-- with its polarity inverted, the second carries Zoli, so the master bus
-- holds exactly what Zoli changed. Exports (32-bit float WAV, 1 s each):
--   off-null  Zoli switched off: must be digital silence
--   off-wet   the same with the dry track muted: the input itself
--   on-null   Zoli switched on at full master level: the added noise
-- The parameter names Ardour sees are printed as "parameter<TAB>i<TAB>name".
--
-- Environment: ZOLI_RENDER_OUT (output folder), ZOLI_EXPORT_PRESET (export
-- preset id).

local out = assert (os.getenv ("ZOLI_RENDER_OUT"), "ZOLI_RENDER_OUT not set")
local preset = assert (os.getenv ("ZOLI_EXPORT_PRESET"), "ZOLI_EXPORT_PRESET not set")
local rate = 48000
local noGroup = PBD.GroupControlDisposition.NoGroup

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy audio backend")
backend:set_device_name ("Sine Wave")
assert (create_session (out .. "/session", "zoli", rate), "could not create the session")

-- Ardour would also wire new tracks to physical inputs from its own thread,
-- racing the explicit connections below.
ARDOUR.config ():set_input_auto_connect (ARDOUR.AutoConnectOption.ManualConnect)

local tracks = {}
local created = Session:new_audio_track (2, 2, nil, 2, "Track", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
for track in created:iter () do
	track:input ():disconnect_all (nil)
	for channel = 0, 1 do
		local port = track:input ():audio (channel)
		assert (track:input ():connect (port, "system:capture_" .. (channel + 1), nil) == 0)
	end
	track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, noGroup)
	table.insert (tracks, track)
end
local dry, wet = tracks[1], tracks[2]
dry:phase_control ():set_phase_invert (0, true)
dry:phase_control ():set_phase_invert (1, true)

local zoli = ARDOUR.LuaAPI.new_plugin (Session, "Zoli", ARDOUR.PluginType.LXVST, "")
assert (not zoli:isnil (), "Ardour could not load Zoli")
assert (wet:add_processor_by_index (zoli, 0, nil, true) == 0, "could not insert Zoli")

local vst = zoli:to_insert ():plugin (0)
print (string.format ("plugin\t%s\t%s\t%d", vst:name (), vst:maker (), vst:parameter_count ()))
for i = 0, vst:parameter_count () - 1 do
	print (string.format ("parameter\t%d\t%s", i, vst:parameter_label (i)))
end

local master, enable = 0, 2

local function set (parameter, value)
	assert (ARDOUR.LuaAPI.set_processor_param (zoli, parameter, value))
	-- Let the engine run for a while so that every ramp has settled.
	ARDOUR.LuaAPI.usleep (400000)
end

local function export (name)
	local job = Session:simple_export ()
	job:set_folder (out)
	job:set_name (name)
	job:set_range (0, rate)
	assert (job:set_preset (preset), "unknown export preset")
	assert (job:run_export (), "export " .. name .. " failed")
	-- An export job left to the garbage collector gets destroyed at some
	-- later moment and frees Ardour's shared export state under the feet of
	-- whatever uses it then: destroy it here and now.
	job = nil
	collectgarbage ()
	print (string.format ("exported\t%s", name))
	io.stdout:flush ()
end

set (enable, 0)
export ("off-null")

dry:mute_control ():set_value (1, noGroup)
export ("off-wet")
dry:mute_control ():set_value (0, noGroup)

set (master, 1)
set (enable, 1)
export ("on-null")

-- Saving makes Ardour ask the plug-in for its state.
assert (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
print ("saved")

-- Lua must let go of every session object before the session goes, or the
-- garbage collector destroys them afterwards, on freed memory.
vst, zoli, dry, wet, tracks, created = nil, nil, nil, nil, nil, nil
collectgarbage ()
collectgarbage ()
close_session ()
quit ()
