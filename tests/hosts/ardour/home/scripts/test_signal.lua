ardour {
	["type"]    = "dsp",
	name        = "Host Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Havrel Audio",
	description = [[One sine per channel (220 Hz at 0.25 left, 330 Hz at 0.2 right), computed from the transport position, so every export of the same range carries the very same samples.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000
function dsp_init (sampleRate)
	rate = sampleRate
end

local left, right = {}, {}

function dsp_run (ins, outs, n_samples)
	local start = Session:transport_sample ()
	for s = 1, n_samples do
		local t = (start + s - 1) / rate
		left[s] = 0.25 * math.sin (2 * math.pi * 220 * t)
		right[s] = 0.2 * math.sin (2 * math.pi * 330 * t)
	end
	outs[1]:set_table (left, n_samples)
	outs[2]:set_table (right, n_samples)
end
