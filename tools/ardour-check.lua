-- Run by tools/ardour-check inside Ardour's headless Lua session tool:
--
--   ardour7-lua tools/ardour-check.lua create|reload <session folder> <results file>
--
-- "create" makes a session with a mono and a stereo track for each format, inserts
-- Tarvelo on each, checks what Ardour reports of it, sets two parameters and saves.
-- "reload" opens that session in a new process, checks each plug-in came back with
-- its latency and (VST3) its values as Ardour reads them, changes a third parameter
-- and saves again, so the state written then is the one each plug-in holds after its
-- restore. The saved states themselves are read by tools/ardour-check-state.py.
--
-- Every finding is one tab-separated line in the results file: track, field, value,
-- and "ok" or "FAIL". Lines starting with "FAIL:" on stdout name each failure.

local phase, sessionDir, resultsPath = arg[1], arg[2], arg[3]
local sessionName = "tarvelo-check"
local lv2Uri = "urn:brindlemoor:tarvelo"
local rate = 48000
local expectedLatency = 128 -- one 128-sample frame at 48 kHz
local expectedParameters = 27

-- The values set before the first save, and the one set after the reload. Plain
-- values; VST3 takes them normalised over the range below (both are linear).
local saved = {
    { id = "threshold", vst3 = "Threshold", value = -31.5, lower = -80, upper = 0 },
    { id = "denoiseRange", vst3 = "Denoise Range", value = 36, lower = 0, upper = 80 },
}
local changedAfterReload = { id = "denoiseNode3Db", vst3 = "Denoise Node 3 Db", value = -44, lower = -80, upper = 0 }

local tracks = {
    { name = "LV2 mono", format = "LV2", inputs = 1 },
    { name = "LV2 stereo", format = "LV2", inputs = 2 },
    { name = "VST3 mono", format = "VST3", inputs = 1 },
    { name = "VST3 stereo", format = "VST3", inputs = 2 },
}

local results = assert(io.open(resultsPath, "a"))
local failures = 0

local function record(track, field, value, ok)
    results:write(string.format("%s\t%s\t%s\t%s\n", track, field, tostring(value), ok and "ok" or "FAIL"))
    if not ok then
        failures = failures + 1
        print(string.format("FAIL: %s: %s is %s", track, field, tostring(value)))
    end
end

local function near(a, b) return math.abs(a - b) < 1e-3 end

local function startEngine()
    -- The dummy backend needs no sound card; it still runs process cycles, so
    -- parameter changes sent to an LV2 plug-in reach it before a save.
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    assert(backend, "Ardour has no \"None (Dummy)\" audio backend")
    backend:set_device_name("Silence")
    backend:set_sample_rate(rate)
    backend:set_buffer_size(256)
    assert(AudioEngine:start(false) == 0, "the dummy audio engine did not start")
end

local function vst3Id()
    for info in ARDOUR.LuaAPI.list_plugins():iter() do
        if info.type == ARDOUR.PluginType.VST3 and info.name == "Tarvelo" then return info.unique_id end
    end
end

local function controlNamed(proc, name)
    local automatable = proc:to_automatable()
    for param in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(param, false)
        if control:name() == name then return control end
    end
end

local propertyPrefix = "property-" .. lv2Uri .. ":"

local function controlFor(format, parameter)
    if format == "LV2" then return propertyPrefix .. parameter.id end
    return parameter.vst3
end

-- Sets a parameter by the value a user would type; VST3 controls in Ardour are
-- normalised, LV2 properties plain.
local function setParameter(track, proc, format, parameter)
    local control = controlNamed(proc, controlFor(format, parameter))
    if not control then
        record(track, "control " .. parameter.id, "missing", false)
        return
    end
    local value = parameter.value
    if format == "VST3" then value = (value - parameter.lower) / (parameter.upper - parameter.lower) end
    control:set_value(value, PBD.GroupControlDisposition.NoGroup)
end

-- The 27 parameters as Ardour lists them: LV2 properties (the bypass and
-- free-wheel ports are hidden controls; the property type has no name in Lua),
-- or VST3 parameters less Ardour's bypass.
local function countParameters(proc, format)
    local count = 0
    local automatable = proc:to_automatable()
    for param in automatable:all_automatable_params():iter() do
        local name = automatable:automation_control(param, false):name()
        if format == "LV2" then
            if name:sub(1, #propertyPrefix) == propertyPrefix then count = count + 1 end
        elseif name ~= "Bypass" then
            count = count + 1
        end
    end
    return count
end

-- The ranges the check assumes must be the ones the plug-in reports (LV2 gives
-- plain ranges), or the VST3 values it sets would be other values than intended.
local function checkRanges(track, proc)
    for _, parameter in ipairs({ saved[1], saved[2], changedAfterReload }) do
        local control = controlNamed(proc, controlFor("LV2", parameter))
        local ok = control ~= nil and near(control:lower(), parameter.lower) and near(control:upper(), parameter.upper)
        record(track, "range " .. parameter.id, control and string.format("%g..%g", control:lower(), control:upper()) or "missing", ok)
    end
end

local function diskReaderOffset(route)
    local i = 0
    while true do
        local proc = route:nth_processor(i)
        if proc:isnil() then return nil end
        if not proc:to_diskreader():isnil() then return proc:playback_offset() end
        i = i + 1
    end
end

-- What Ardour reports of the inserted plug-in and how the session compensates it.
local function checkInsert(track, route, layout, pluginId)
    local proc = route:nth_plugin(0)
    if proc:isnil() then
        record(track, "loaded", "no plug-in on the track", false)
        return nil
    end
    local insert = proc:to_insert()
    local plugin = insert:plugin(0)
    local typeOk = (layout.format == "LV2" and insert:type() == ARDOUR.PluginType.LV2)
        or (layout.format == "VST3" and insert:type() == ARDOUR.PluginType.VST3)
    record(track, "loaded", plugin:name() .. " " .. plugin:unique_id(), typeOk and plugin:name() == "Tarvelo" and plugin:unique_id() == pluginId)
    -- The plug-in has two inputs on either track: a mono track must feed its one
    -- channel to both, a stereo track each channel to its own input.
    local audio = ARDOUR.DataType("audio")
    local map = insert:input_map(0)
    local fed = string.format("%d,%d", map:get(audio, 0), map:get(audio, 1))
    local wanted = layout.inputs == 1 and "0,0" or "0,1"
    record(track, "channels", string.format("%d in (inputs fed by %s), %d out", proc:input_streams():n_audio(), fed,
        proc:output_streams():n_audio()),
        proc:input_streams():n_audio() == layout.inputs and proc:output_streams():n_audio() == 2 and fed == wanted)
    record(track, "latency", proc:signal_latency(), proc:signal_latency() == expectedLatency)
    record(track, "track latency", route:signal_latency(), route:signal_latency() == expectedLatency)
    -- The disk reader plays this track early by the plug-in's latency, which lines
    -- it up with a track that has no plug-in.
    local offset = diskReaderOffset(route)
    record(track, "compensation", offset, offset == expectedLatency)
    local count = countParameters(proc, layout.format)
    record(track, "parameters", count, count == expectedParameters)
    return proc
end

local function checkPlainTrack()
    local route = Session:route_by_name("no plug-in")
    if route:isnil() then
        record("no plug-in", "present", "missing", false)
        return
    end
    record("no plug-in", "track latency", route:signal_latency(), route:signal_latency() == 0)
    record("no plug-in", "compensation", diskReaderOffset(route), diskReaderOffset(route) == 0)
end

startEngine()
local pluginIds = { LV2 = lv2Uri, VST3 = vst3Id() }
if not pluginIds.VST3 then
    record("VST3", "found", "Ardour lists no VST3 plug-in named Tarvelo", false)
    pluginIds.VST3 = "none"
end

if phase == "create" then
    assert(create_session(sessionDir, sessionName, rate), "Ardour could not create a session in " .. sessionDir)
    local order = ARDOUR.PresentationInfo.max_order
    Session:new_audio_track(1, 2, nil, 1, "no plug-in", order, ARDOUR.TrackMode.Normal, true)
    for _, layout in ipairs(tracks) do
        local route = Session:new_audio_track(layout.inputs, 2, nil, 1, layout.name, order, ARDOUR.TrackMode.Normal, true):front()
        local pluginType = layout.format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
        local proc = ARDOUR.LuaAPI.new_plugin(Session, pluginIds[layout.format], pluginType, "")
        if proc:isnil() then
            record(layout.name, "loaded", "Ardour could not instantiate " .. pluginIds[layout.format], false)
        else
            local added = route:add_processor_by_index(proc, 0, nil, true)
            if added ~= 0 then record(layout.name, "loaded", "add_processor refused it", false) end
        end
    end
    sleep(1) -- the latency is settled in the process thread
    checkPlainTrack()
    for _, layout in ipairs(tracks) do
        local proc = checkInsert(layout.name, Session:route_by_name(layout.name), layout, pluginIds[layout.format])
        if proc then
            if layout.format == "LV2" then checkRanges(layout.name, proc) end
            for _, parameter in ipairs(saved) do setParameter(layout.name, proc, layout.format, parameter) end
        end
    end
    sleep(1) -- LV2 parameter changes reach the plug-in in the next process cycles
    record("session", "saved", "", Session:save_state("", false, false, false, false, false) == 0)
    close_session()
elseif phase == "reload" then
    assert(load_session(sessionDir, sessionName), "Ardour could not load the saved session")
    sleep(1)
    checkPlainTrack()
    for _, layout in ipairs(tracks) do
        local route = Session:route_by_name(layout.name)
        if route:isnil() then
            record(layout.name, "reloaded", "track missing", false)
        else
            local proc = checkInsert(layout.name, route, layout, pluginIds[layout.format])
            if proc then
                -- Ardour reads VST3 values back from the plug-in; it keeps no copy
                -- of an LV2 property's value and JUCE sends none unasked, so LV2
                -- values are checked in the saved state only.
                if layout.format == "VST3" then
                    for _, parameter in ipairs(saved) do
                        local control = controlNamed(proc, parameter.vst3)
                        local plain = control and parameter.lower + control:get_value() * (parameter.upper - parameter.lower)
                        record(layout.name, "value " .. parameter.id, plain and string.format("%g", plain) or "missing",
                            plain ~= nil and near(plain, parameter.value))
                    end
                end
                setParameter(layout.name, proc, layout.format, changedAfterReload)
            end
        end
    end
    sleep(1)
    record("session", "saved again", "", Session:save_state("", false, false, false, false, false) == 0)
    close_session()
else
    error("unknown phase " .. tostring(phase))
end

results:close()
print(string.format("ardour-check %s: done, %d failure(s)", phase, failures))
