/*
 * The MP3 encoder module, mp3encode.so: a frame-by-frame MP3 coder with C
 * entry points, built on LAME. Velbrin loads it at run time from the
 * program's folder.
 *
 * The eight classic entry points drive the module's one built-in coder.
 * Every track goes through
 *   MPGE_initializeWork, MPGE_setConfigure (input, output, bitrate),
 *   MPGE_detectConfigure, MPGE_processFrame until it returns other than 0,
 *   MPGE_closeCoder, MPGE_endCoder.
 * They are not thread-safe; call them from one thread at a time.
 *
 * To encode several tracks at once, open a coder of its own for each with
 * MPGE_openCoder and pass its handle to the Handle entry points, which take
 * the same steps with the same results:
 *   MPGE_openCoder, MPGE_setConfigureHandle (input, output, bitrate),
 *   MPGE_detectConfigureHandle, MPGE_processFrameHandle until it returns
 *   other than 0, MPGE_closeCoderHandle, MPGE_releaseCoder.
 * Different handles may be used on different threads at the same time; one
 * handle from one thread at a time. The built-in coder is separate from every
 * handle. A null handle is refused with MPGE_ERR_BAD_VALUE.
 *
 * The input is a RIFF WAVE file of integer PCM (format tag 1, or 0xFFFE with
 * a PCM subformat), 1 or 2 channels of 8, 16, 24 or 32 bits, at a sampling
 * frequency MPEG audio supports (8000 to 48000 Hz). The WAV header decides
 * the format; the output keeps the input's sampling frequency at every
 * bitrate (LAME would otherwise lower it at low bitrates). The channel mode
 * and everything else stay at LAME's defaults, and ReplayGain analysis is
 * on, so the file equals what `lame -b <kbps> --resample <input rate>`
 * writes for the same WAV. The output has no ID3 tag; its first frame is the
 * LAME info frame, rewritten with the final values when the input ends.
 */
#ifndef VELBRIN_MP3ENCODE_H
#define VELBRIN_MP3ENCODE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Configuration codes. */
enum {
  /* MPGE_setConfigure: pointer is the zero-terminated path (UTF-8) of the
   * input WAV file; value is unused. */
  MPGE_CONFIG_INPUT_FILE = 1,
  /* MPGE_setConfigure: pointer is the zero-terminated path (UTF-8) of the
   * output file, created or emptied by MPGE_detectConfigure; value is unused. */
  MPGE_CONFIG_OUTPUT_FILE = 2,
  /* MPGE_setConfigure: value is the constant bitrate in kbit/s (8 to 320);
   * pointer is unused. Default 128. */
  MPGE_CONFIG_BITRATE = 4,
  /* MPGE_getConfigure, after a successful MPGE_detectConfigure: the output
   * sampling frequency in Hz. */
  MPGE_CONFIG_OUT_FREQUENCY = 6,
  /* MPGE_getConfigure, after a successful MPGE_detectConfigure: samples per
   * channel in one MP3 frame (1152 for MPEG-1, 576 below 32 kHz). */
  MPGE_CONFIG_FRAME_SAMPLES = 16,
  /* MPGE_getConfigure: MP3 frames of input encoded so far in this track
   * (one per successful MPGE_processFrame). */
  MPGE_CONFIG_FRAME_COUNT = 19,
  /* MPGE_getConfigure, after a successful MPGE_detectConfigure: MP3 frames
   * of input in the whole track, the last one perhaps partial; the frame
   * count reaches it when the input ends. */
  MPGE_CONFIG_TOTAL_FRAMES = 20
};

/* Results. Every entry point returns MPGE_OK (0) on success. */
enum {
  MPGE_OK = 0,
  /* MPGE_processFrame: one more frame was encoded; call again. */
  MPGE_FRAME_MORE = 0,
  /* MPGE_processFrame: the input is exhausted and the whole file, info
   * frame included, is written and flushed. Further calls return it again. */
  MPGE_FRAME_END = 1,
  MPGE_ERR_UNKNOWN_CODE = -1,     /* a configuration code this module lacks */
  MPGE_ERR_BAD_VALUE = -2,        /* a null path or a bitrate out of range */
  MPGE_ERR_WRONG_STATE = -3,      /* called out of the order above */
  MPGE_ERR_INPUT_OPEN = -4,       /* the input file cannot be opened */
  MPGE_ERR_INPUT_FORMAT = -5,     /* not a WAV file of a supported format */
  MPGE_ERR_ENCODER_SETTINGS = -6, /* LAME refuses the format and bitrate */
  MPGE_ERR_OUTPUT_OPEN = -7,      /* the output file cannot be created */
  MPGE_ERR_INPUT_READ = -8,       /* reading the input failed */
  MPGE_ERR_ENCODE = -9,           /* LAME failed to encode */
  MPGE_ERR_OUTPUT_WRITE = -10,    /* writing or closing the output failed */
  MPGE_ERR_OUT_OF_MEMORY = -11
};

/* The coder's state, as MPGE_getUnitStates gives it. */
enum {
  MPGE_STATE_IDLE = 0,        /* before MPGE_initializeWork, after MPGE_endCoder */
  MPGE_STATE_CONFIGURING = 1, /* initialised; settings may be given */
  MPGE_STATE_READY = 2,       /* MPGE_detectConfigure succeeded */
  MPGE_STATE_ENCODING = 3,    /* frames are being encoded */
  MPGE_STATE_FINISHED = 4,    /* MPGE_processFrame returned MPGE_FRAME_END */
  MPGE_STATE_FAILED = 5,      /* a call failed; only closing and ending remain */
  MPGE_STATE_CLOSED = 6       /* MPGE_closeCoder closed the files */
};

/* Starts a track: ends whatever the previous one left open and resets every
 * setting to its default. Returns MPGE_OK. */
int MPGE_initializeWork(void);
/* Gives one setting (codes above); MPGE_OK when accepted. */
int MPGE_setConfigure(int code, int value, const void* pointer);
/* Opens and checks the input, sets up LAME and creates the output file;
 * MPGE_OK when the coder is ready to encode. */
int MPGE_detectConfigure(void);
/* Stores one value (codes above) through result; MPGE_OK, or
 * MPGE_ERR_UNKNOWN_CODE, MPGE_ERR_WRONG_STATE or (a null result)
 * MPGE_ERR_BAD_VALUE with nothing stored. */
int MPGE_getConfigure(int code, uint32_t* result);
/* Encodes one MP3 frame of input: MPGE_FRAME_MORE, MPGE_FRAME_END or an
 * error (negative). */
int MPGE_processFrame(void);
/* Closes the input and output files; MPGE_OK, or MPGE_ERR_OUTPUT_WRITE when
 * the output could not be closed cleanly. */
int MPGE_closeCoder(void);
/* Releases the LAME coder; the next track starts with MPGE_initializeWork.
 * Returns MPGE_OK. */
int MPGE_endCoder(void);
/* The coder's state (MPGE_STATE_*). */
int MPGE_getUnitStates(void);

/* A coder of its own, opaque to the caller. */
typedef struct MPGE_Coder* MPGE_HANDLE;

/* A new coder, ready for its settings as after MPGE_initializeWork; null
 * when memory is short. */
MPGE_HANDLE MPGE_openCoder(void);
/* As MPGE_setConfigure, MPGE_detectConfigure, MPGE_getConfigure,
 * MPGE_processFrame, MPGE_closeCoder and MPGE_getUnitStates, for the coder
 * of the handle. MPGE_getUnitStatesHandle gives MPGE_STATE_IDLE for null. */
int MPGE_setConfigureHandle(MPGE_HANDLE coder, int code, int value, const void* pointer);
int MPGE_detectConfigureHandle(MPGE_HANDLE coder);
int MPGE_getConfigureHandle(MPGE_HANDLE coder, int code, uint32_t* result);
int MPGE_processFrameHandle(MPGE_HANDLE coder);
int MPGE_closeCoderHandle(MPGE_HANDLE coder);
int MPGE_getUnitStatesHandle(MPGE_HANDLE coder);
/* Closes what the coder left open, releases it and its LAME coder; the
 * handle is then invalid. Null is allowed. */
void MPGE_releaseCoder(MPGE_HANDLE coder);

/* The entry points' types, for callers that bind them by name. */
typedef int (*MPGE_initializeWork_fn)(void);
typedef int (*MPGE_setConfigure_fn)(int code, int value, const void* pointer);
typedef int (*MPGE_detectConfigure_fn)(void);
typedef int (*MPGE_getConfigure_fn)(int code, uint32_t* result);
typedef int (*MPGE_processFrame_fn)(void);
typedef int (*MPGE_closeCoder_fn)(void);
typedef int (*MPGE_endCoder_fn)(void);
typedef int (*MPGE_getUnitStates_fn)(void);
typedef MPGE_HANDLE (*MPGE_openCoder_fn)(void);
typedef int (*MPGE_setConfigureHandle_fn)(MPGE_HANDLE coder, int code, int value, const void* pointer);
typedef int (*MPGE_detectConfigureHandle_fn)(MPGE_HANDLE coder);
typedef int (*MPGE_getConfigureHandle_fn)(MPGE_HANDLE coder, int code, uint32_t* result);
typedef int (*MPGE_processFrameHandle_fn)(MPGE_HANDLE coder);
typedef int (*MPGE_closeCoderHandle_fn)(MPGE_HANDLE coder);
typedef int (*MPGE_getUnitStatesHandle_fn)(MPGE_HANDLE coder);
typedef void (*MPGE_releaseCoder_fn)(MPGE_HANDLE coder);

#ifdef __cplusplus
}
#endif

#endif
