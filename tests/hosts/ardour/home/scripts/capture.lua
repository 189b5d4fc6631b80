ardour {
	["type"]    = "dsp",
	name        = "Host Test Capture",
	category    = "Utility",
	license     = "MIT",
	author      = "Havrel Audio",
	description = [[Passes stereo audio through and keeps a copy of a range of transport positions for the session script]]
}

-- Shared memory, in 32-bit words: [0] 1 once the range is complete, [1] first
-- position, [2] number of samples (0: not armed), then the interleaved samples.
local header = 4
local capacity = 48000 * 10

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	self:shmem ():allocate (header + 2 * capacity)
	self:shmem ():clear ()
end

function dsp_run (ins, outs, n_samples)
	for c = 1, 2 do
		if ins[c] ~= outs[c] then
			ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
		end
	end

	local shm = self:shmem ()
	local length = shm:atomic_get_int (2)
	if length <= 0 or shm:atomic_get_int (0) ~= 0 or not Session:transport_rolling () then
		return
	end

	local first = shm:atomic_get_int (1)
	local offset = Session:transport_sample () - first
	local samples = shm:to_float (header):array ()
	local left, right = ins[1]:array (), ins[2]:array ()
	for s = 1, n_samples do
		local k = offset + s - 1
		if k >= 0 and k < length then
			samples[2 * k + 1] = left[s]
			samples[2 * k + 2] = right[s]
		end
	end
	if offset + n_samples >= length then
		shm:atomic_set_int (0, 1)
	end
end
