<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AlbumImage</name>
    <message>
        <source>找不到CUE所指的音频文件：%1</source>
        <translation>the audio file the cue sheet names is not there: %1</translation>
    </message>
    <message>
        <source>FLAC文件的CUESHEET不是CD的：音轨%1的位置不在整帧上</source>
        <translation>the FLAC file&apos;s CUESHEET is not a CD&apos;s: track %1 does not start on a whole frame</translation>
    </message>
    <message>
        <source>数据损坏（%1）</source>
        <translation>damaged data (%1)</translation>
    </message>
    <message>
        <source>解码失败（%1）</source>
        <translation>decoding failed (%1)</translation>
    </message>
    <message>
        <source>不是CD音频：%1 Hz、%2声道（只接受44100 Hz立体声）</source>
        <translation>not CD audio: %1 Hz, %2 channels (only 44100 Hz stereo is taken)</translation>
    </message>
    <message>
        <source>不是CD音频：%1位采样（只接受16位）</source>
        <translation>not CD audio: %1-bit samples (only 16 bits are taken)</translation>
    </message>
    <message>
        <source>在第%1个采样处%2：%3</source>
        <translation>%2 at sample %1: %3</translation>
    </message>
    <message>
        <source>无法作为音频打开：%1</source>
        <translation>cannot open it as audio: %1</translation>
    </message>
    <message>
        <source>无法读取其中的音频：%1</source>
        <translation>cannot read its audio: %1</translation>
    </message>
    <message>
        <source>其中没有音频流</source>
        <translation>it holds no audio stream</translation>
    </message>
    <message>
        <source>%1是有损格式：转换出的音轨保留它的损失</source>
        <translation>%1 is a lossy format: the converted tracks keep its losses</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>没有%1的解码器</source>
        <translation>no decoder for %1</translation>
    </message>
    <message>
        <source>无法启动解码器：%1</source>
        <translation>cannot start the decoder: %1</translation>
    </message>
    <message>
        <source>跳转后无法确定位置</source>
        <translation>the position is unknown after a seek</translation>
    </message>
    <message>
        <source>在第%1个采样处%2，无法确定损坏的长度</source>
        <translation>%2 at sample %1; the length of the damage is unknown</translation>
    </message>
    <message>
        <source>缺少一段音频</source>
        <translation>a stretch of audio is missing</translation>
    </message>
    <message>
        <source>在第%1个采样处%2</source>
        <translation>%2 at sample %1</translation>
    </message>
    <message>
        <source>解码失败</source>
        <translation>decoding failed</translation>
    </message>
    <message>
        <source>读取失败</source>
        <translation>reading failed</translation>
    </message>
    <message>
        <source>音轨1之前有%1秒不是静音的音频（隐藏音轨），转换时会另存为“00 专辑名 (hidden)”</source>
        <translation>there are %1 seconds of audio before track 1 that are not silence (a hidden track); a conversion saves them as &quot;00 &lt;album&gt; (hidden)&quot;</translation>
    </message>
    <message>
        <source>音轨1之前有%1秒不是静音的音频（隐藏音轨），不足一秒，不会被转换</source>
        <translation>there are %1 seconds of audio before track 1 that are not silence (a hidden track); less than a second is not converted</translation>
    </message>
    <message>
        <source>音轨%1</source>
        <translation>track %1</translation>
    </message>
    <message>
        <source>第%1行：音轨%2</source>
        <translation>line %1: track %2</translation>
    </message>
    <message>
        <source>%1的INDEX不属于任何FILE</source>
        <translation>an INDEX of %1 belongs to no FILE</translation>
    </message>
    <message>
        <source>%1的INDEX %2（%3）超出了“%4”的音频（长%5又%6个采样）</source>
        <translation>INDEX %2 (%3) of %1 lies beyond the audio of &apos;%4&apos; (%5 and %6 samples long)</translation>
    </message>
    <message>
        <source>CUE中没有音轨</source>
        <translation>the cue sheet holds no track</translation>
    </message>
    <message>
        <source>%1没有INDEX 01</source>
        <translation>%1 has no INDEX 01</translation>
    </message>
    <message>
        <source>%1与前一音轨相距不到一个扇区</source>
        <translation>%1 is less than a sector after the track before it</translation>
    </message>
    <message>
        <source>%1没有音频：它从最后一个文件的末尾开始</source>
        <translation>%1 has no audio: it starts at the end of the last file</translation>
    </message>
    <message>
        <source>无法读取CUE文件：%1</source>
        <translation>cannot read the cue sheet: %1</translation>
    </message>
    <message>
        <source>CUE文件太大（超过1 MiB），不是CUE：%1</source>
        <translation>too large for a cue sheet (over 1 MiB): %1</translation>
    </message>
    <message>
        <source>%1中的CUE：%2</source>
        <translation>the cue sheet in %1: %2</translation>
    </message>
    <message>
        <source>%1中的CUE有多个FILE，无法对应这一个文件</source>
        <translation>the cue sheet in %1 names several FILEs and cannot describe this one file</translation>
    </message>
    <message>
        <source>比文件头给出的长度少%1个采样</source>
        <translation>%1 samples shorter than its header says</translation>
    </message>
    <message>
        <source>%1：%2；%3至%4的音频无法读取</source>
        <translation>%1: %2; the audio from %3 to %4 cannot be read</translation>
    </message>
    <message>
        <source>%1：%2；从%3起的音频无法读取</source>
        <translation>%1: %2; the audio from %3 on cannot be read</translation>
    </message>
    <message>
        <source>读取失败：%1</source>
        <translation>reading failed: %1</translation>
    </message>
    <message>
        <source>文件提前结束</source>
        <translation>the file ends early</translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>cannot open it: %1</translation>
    </message>
</context>
<context>
    <name>AlbumImageDrive</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>BatchCommand</name>
    <message>
        <source>not a folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--save needs an existing folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchLibrary</name>
    <message>
        <source>“%1”不能作为文件夹名</source>
        <translation>&apos;%1&apos; cannot name a folder</translation>
    </message>
    <message>
        <source>%1 与 %2 都会写入 %3</source>
        <translation>%1 and %2 would both be written to %3</translation>
    </message>
    <message>
        <source>%1：无法读取（%2）</source>
        <translation>%1: cannot be read (%2)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1：有多个 CUE 文件指向它（%2）</source>
        <translation>%1: several cue sheets name it (%2)</translation>
    </message>
</context>
<context>
    <name>BatchOptions</name>
    <message>
        <source>--batch needs at least one folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--save is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format is required (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; with --batch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown layout &apos;%1&apos; (artist-album, mirror)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: velbrin-rip --batch DIR... --save OUT --format %1
                   [--layout artist-album|mirror] [--jobs N] [--dry-run]
                   [--tags id3v1|full] [--no-accuraterip] [--no-ctdb] [--no-lookups]
                   [--no-lookup]

Converts every album image found under the folders (a cue sheet with its
audio, or an audio file with its own sheet), each into its own folder:
OUT/&lt;album artist&gt; - &lt;album&gt;/ (a disc of a set in CD&lt;n&gt;/ below it), or
with --layout mirror the source&apos;s folders under OUT. A folder holding a
manifest that matches its source and settings is skipped; one whose source
or settings changed is converted again. --jobs is the number of threads
all albums&apos; encoders share (default: one per processor core). --dry-run
prints the albums and problems found and writes nothing. The summary is
printed and written to OUT/velbrin-batch.log. Each album is checked
against AccurateRip and the CUETools database (--no-accuraterip, --no-ctdb,
--no-lookups for neither), and one whose sheet names no track is looked up
in MusicBrainz and GnuDB, a release found alone filling its tags
(--no-lookup: not). All albums ask each service in turn, at its pace.

Exit status: 0 every album done or skipped, 1 some album failed or a
problem was found, 2 bad arguments or two albums for one folder.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--batch writes a file per track; wav is for --image only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchProgress</name>
    <message>
        <source>开始</source>
        <translation>started</translation>
    </message>
    <message>
        <source>专辑 %1/%2  音轨 %3  %4 张/分钟  剩余 %5</source>
        <translation>albums %1/%2  tracks %3  %4 albums/min  left %5</translation>
    </message>
</context>
<context>
    <name>BatchRun</name>
    <message>
        <source>已停止</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>第 %1 轨：%2</source>
        <translation>track %1: %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>完成</source>
        <translation>done</translation>
    </message>
    <message>
        <source>已跳过</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>问题</source>
        <translation>problem</translation>
    </message>
    <message>
        <source>共 %1 张专辑：完成 %2，已跳过 %3，失败 %4；问题 %5</source>
        <translation>%1 albums: %2 done, %3 skipped, %4 failed; %5 problems</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>album</translation>
    </message>
</context>
<context>
    <name>ChineseScriptConverter</name>
    <message>
        <source>无法载入繁简转换表：%1</source>
        <translation>cannot load the Chinese script conversion tables: %1</translation>
    </message>
</context>
<context>
    <name>Conversion</name>
    <message>
        <source>未能下载封面：%1</source>
        <translation>could not download the cover: %1</translation>
    </message>
    <message>
        <source>驱动器无法读取音轨1之前的音频，隐藏音轨未能保存</source>
        <translation>the drive cannot read the audio before track 1; the hidden track was not saved</translation>
    </message>
</context>
<context>
    <name>ConversionLog</name>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
</context>
<context>
    <name>ConversionQueue</name>
    <message>
        <source>已停止</source>
        <translation>stopped</translation>
    </message>
</context>
<context>
    <name>CoverImage</name>
    <message>
        <source>图片太大（最多16000000字节）</source>
        <translation>picture too large (16000000 bytes at most)</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>cannot read it: %1</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>封面图片%1：</source>
        <translation>cover picture %1: </translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>cannot open it: %1</translation>
    </message>
    <message>
        <source>不是JPEG或PNG图片</source>
        <translation>not a JPEG or PNG picture</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>无法保存封面%1：</source>
        <translation>cannot save the cover %1: </translation>
    </message>
</context>
<context>
    <name>CtdbVerdict</name>
    <message>
        <source>CTDB: 准确 (可信度 %1)</source>
        <translation>CTDB: accurate (confidence %1)</translation>
    </message>
    <message>
        <source>CTDB: 准确 (可信度 %1, 偏移 %2)</source>
        <translation>CTDB: accurate (confidence %1, offset %2)</translation>
    </message>
    <message>
        <source>CTDB: 不符</source>
        <translation>CTDB: differs</translation>
    </message>
    <message>
        <source>CTDB: 数据库中没有</source>
        <translation>CTDB: not in database</translation>
    </message>
    <message>
        <source>CTDB: 未校验</source>
        <translation>CTDB: not checked</translation>
    </message>
</context>
<context>
    <name>CueSheet</name>
    <message>
        <source>CUE 第 %1 行：%2</source>
        <translation>cue sheet line %1: %2</translation>
    </message>
    <message>
        <source>音轨 %1 没有 INDEX 01</source>
        <translation>track %1 has no INDEX 01</translation>
    </message>
    <message>
        <source>整个CUE中没有音轨（TRACK）</source>
        <translation>the cue sheet holds no TRACK</translation>
    </message>
    <message>
        <source>FILE 缺少文件名</source>
        <translation>FILE lacks its file name</translation>
    </message>
    <message>
        <source>FILE 超过 99 个：一张CD最多有 99 个音轨</source>
        <translation>more than 99 FILEs: a CD has 99 tracks at most</translation>
    </message>
    <message>
        <source>TRACK 缺少音轨号</source>
        <translation>TRACK lacks its number</translation>
    </message>
    <message>
        <source>TRACK 的音轨号无效：%1</source>
        <translation>invalid TRACK number: %1</translation>
    </message>
    <message>
        <source>TRACK 缺少类型（如 AUDIO）</source>
        <translation>TRACK lacks its type (such as AUDIO)</translation>
    </message>
    <message>
        <source>音轨号应为 %1，却是 %2</source>
        <translation>the track number should be %1, not %2</translation>
    </message>
    <message>
        <source>音轨超过 99 个：一张CD最多有 99 个音轨</source>
        <translation>more than 99 tracks: a CD has 99 tracks at most</translation>
    </message>
    <message>
        <source>INDEX 不在任何 TRACK 之内</source>
        <translation>INDEX outside any TRACK</translation>
    </message>
    <message>
        <source>INDEX 缺少编号</source>
        <translation>INDEX lacks its number</translation>
    </message>
    <message>
        <source>INDEX 的编号无效：%1</source>
        <translation>invalid INDEX number: %1</translation>
    </message>
    <message>
        <source>INDEX 缺少时间</source>
        <translation>INDEX lacks its time</translation>
    </message>
    <message>
        <source>时间格式无效：%1（应为 分:秒:帧）</source>
        <translation>invalid time: %1 (should be mm:ss:ff)</translation>
    </message>
    <message>
        <source>INDEX 时间早于同一文件中的前一个 INDEX</source>
        <translation>INDEX time earlier than the INDEX before it in the same file</translation>
    </message>
    <message>
        <source>音轨长度为零：与前一音轨的 INDEX 01 相同</source>
        <translation>track of no length: the same as the previous track&apos;s INDEX 01</translation>
    </message>
    <message>
        <source>INDEX %1 早于它前面的 INDEX，已忽略</source>
        <translation>INDEX %1 is earlier than the INDEX before it; ignored</translation>
    </message>
    <message>
        <source>INDEX %1 晚于下一音轨的开始，已忽略</source>
        <translation>INDEX %1 is later than the start of the next track; ignored</translation>
    </message>
    <message>
        <source>音轨的第一个 INDEX 应为 00 或 01</source>
        <translation>a track&apos;s first INDEX should be 00 or 01</translation>
    </message>
    <message>
        <source>INDEX 应为 %1，却是 %2</source>
        <translation>the INDEX should be %1, not %2</translation>
    </message>
    <message>
        <source>%1 不在任何 TRACK 之内</source>
        <translation>%1 outside any TRACK</translation>
    </message>
    <message>
        <source>%1 的时间无效（应为 分:秒:帧）</source>
        <translation>invalid %1 time (should be mm:ss:ff)</translation>
    </message>
    <message>
        <source>音轨 %1 是数据轨，已跳过</source>
        <translation>track %1 is a data track; skipped</translation>
    </message>
</context>
<context>
    <name>DeviceLayer</name>
    <message>
        <source>找不到光驱或CD映像文件“%1”</source>
        <translation>No CD drive or disc image &apos;%1&apos; was found</translation>
    </message>
    <message>
        <source>无法访问“%1”</source>
        <translation>Cannot access &apos;%1&apos;</translation>
    </message>
    <message>
        <source>“%1”是文件夹，不是光驱或CD映像文件</source>
        <translation>&apos;%1&apos; is a folder, not a CD drive or disc image</translation>
    </message>
    <message>
        <source>“%1”既不是光驱，也不是CD映像文件</source>
        <translation>&apos;%1&apos; is neither a CD drive nor a disc image</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，无法读取其中的音频</source>
        <translation>&apos;%1&apos; is not a regular file; its audio cannot be read</translation>
    </message>
    <message>
        <source>无法作为CD映像打开“%1”</source>
        <translation>Cannot open &apos;%1&apos; as a disc image</translation>
    </message>
</context>
<context>
    <name>DiscImage</name>
    <message>
        <source>光盘上没有音频音轨，无法写成整轨映像</source>
        <translation>the disc has no audio track to write as a disc image</translation>
    </message>
    <message>
        <source>音轨%1是夹在音频音轨之间的数据轨，无法写成一个整轨映像，请改为分轨转换</source>
        <translation>track %1 is a data track between audio tracks, so the disc cannot be written as one image; please convert it track by track</translation>
    </message>
    <message>
        <source>MP3 是有损格式，不能写成整轨映像，请选择 FLAC、APE 或 WAV</source>
        <translation>MP3 is a lossy format and cannot be written as a disc image; please choose FLAC, APE or WAV</translation>
    </message>
</context>
<context>
    <name>DiscLookup</name>
    <message>
        <source>（缓存）</source>
        <translation> (cached)</translation>
    </message>
    <message>
        <source>MusicBrainz：找到 %1 个版本</source>
        <translation>MusicBrainz: %1 releases found</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>GnuDB：找到 %1 个条目</source>
        <translation>GnuDB: %1 entries found</translation>
    </message>
</context>
<context>
    <name>DriveMessages</name>
    <message>
        <source>您的系统中没有发现光驱，请检查</source>
        <translation>No CD drive was found on this system; please check</translation>
    </message>
    <message>
        <source>请把CD碟插入光驱，如果已经插入，请检查CD的完好性</source>
        <translation>Please put a CD in the drive; if there is one, check that it is not damaged</translation>
    </message>
</context>
<context>
    <name>DriveOffset</name>
    <message>
        <source>an image has no drive to keep the offset for; images are read at 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the drive does not say who made it: the offset cannot be kept for it; give it with --offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stored for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disc has no audio tracks to find the offset with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the AccurateRip database does not know this disc; try another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the AccurateRip database could not be asked: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no offset within %1 samples either way matches the database</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageOpening</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>LibraryScan</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>LookupContext</name>
    <message>
        <source>%1 答复出错（HTTP %2）</source>
        <translation>%1 replied with an error (HTTP %2)</translation>
    </message>
    <message>
        <source>%1 地址无效</source>
        <translation>invalid %1 address</translation>
    </message>
    <message>
        <source>无法连接 %1</source>
        <translation>cannot connect to %1</translation>
    </message>
    <message>
        <source>%1 未及时答复</source>
        <translation>%1 did not reply in time</translation>
    </message>
    <message>
        <source>%1 答复过长</source>
        <translation>%1 reply too long</translation>
    </message>
    <message>
        <source>%1 转向次数过多</source>
        <translation>%1 redirected too many times</translation>
    </message>
    <message>
        <source>已取消查询 %1</source>
        <translation>%1 lookup cancelled</translation>
    </message>
    <message>
        <source>%1 答复不完整</source>
        <translation>%1 reply incomplete</translation>
    </message>
</context>
<context>
    <name>LookupFailure</name>
    <message>
        <source>未查询</source>
        <translation>not asked</translation>
    </message>
    <message>
        <source>数据库地址无效</source>
        <translation>invalid database address</translation>
    </message>
    <message>
        <source>无法连接数据库</source>
        <translation>cannot connect to the database</translation>
    </message>
    <message>
        <source>数据库未完整答复</source>
        <translation>incomplete reply from the database</translation>
    </message>
    <message>
        <source>数据库答复出错</source>
        <translation>the database replied with an error</translation>
    </message>
    <message>
        <source>数据库记录损坏</source>
        <translation>damaged database record</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>see velbrin-rip --help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MetadataLookup</name>
    <message>
        <source>未设置 GnuDB 所需的电子邮件地址，未查询 GnuDB</source>
        <translation>GnuDB not asked: no e-mail address is set for it</translation>
    </message>
    <message>
        <source>GnuDB 电子邮件地址无效，未查询 GnuDB</source>
        <translation>GnuDB not asked: the e-mail address is not valid</translation>
    </message>
    <message>
        <source>光盘目录无效，无法查询</source>
        <translation>the table of contents is not valid; the disc cannot be looked up</translation>
    </message>
    <message>
        <source>GnuDB 答复无法解析</source>
        <translation>the GnuDB reply cannot be read</translation>
    </message>
    <message>
        <source>GnuDB 中没有这张光盘</source>
        <translation>GnuDB does not know this disc</translation>
    </message>
    <message>
        <source>GnuDB 答复出错（%1）</source>
        <translation>GnuDB replied with an error (%1)</translation>
    </message>
    <message>
        <source>GnuDB 条目无法读取</source>
        <translation>the GnuDB entry cannot be read</translation>
    </message>
    <message>
        <source>MusicBrainz 中没有这张光盘</source>
        <translation>MusicBrainz does not know this disc</translation>
    </message>
    <message>
        <source>MusicBrainz 拒绝了查询（HTTP 400）</source>
        <translation>MusicBrainz refused the lookup (HTTP 400)</translation>
    </message>
    <message>
        <source>MusicBrainz 繁忙，多次重试未果</source>
        <translation>MusicBrainz is busy; several retries failed</translation>
    </message>
    <message>
        <source>MusicBrainz 答复无法解析</source>
        <translation>the MusicBrainz reply cannot be read</translation>
    </message>
</context>
<context>
    <name>ModernTagWriter</name>
    <message>
        <source>no tag for this kind of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TagLib could not save the tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TagLib cannot open the file as MP3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TagLib cannot open the file as FLAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TagLib cannot open the file as APE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressPrinter</name>
    <message>
        <source>encoding %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading  %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting to encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>track %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadMode</name>
    <message>
        <source>安全</source>
        <translation>secure</translation>
    </message>
    <message>
        <source>突发</source>
        <translation>burst</translation>
    </message>
</context>
<context>
    <name>Release</name>
    <message>
        <source>第 %1/%2 张</source>
        <translation>disc %1/%2</translation>
    </message>
</context>
<context>
    <name>ReleaseLookup</name>
    <message>
        <source>正在查询光盘信息（MusicBrainz、GnuDB）……</source>
        <translation>looking the disc up (MusicBrainz, GnuDB)...</translation>
    </message>
    <message>
        <source>没有第 %1 个版本：共找到 %2 个</source>
        <translation>there is no release %1: %2 were found</translation>
    </message>
    <message>
        <source>找到的版本中没有 %1</source>
        <translation>none of the releases found is %1</translation>
    </message>
    <message>
        <source>找到 %1 个版本，未使用其中任何一个：用 --list-releases 查看，再用 --release N 选择</source>
        <translation>%1 releases found, none of them used: see them with --list-releases, then choose one with --release N</translation>
    </message>
</context>
<context>
    <name>RipCommand</name>
    <message>
        <source>unknown text encoding &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pre-emphasis (de-emphasised)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pre-emphasis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>done   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lyrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 done, %2 failed, %3 skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rip log %1 was not written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no audio track to verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy CRC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped by SIG%1: the tracks done are kept, nothing partial or temporary is left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>RipLog</name>
    <message>
        <source>映像: </source>
        <translation>Image: </translation>
    </message>
    <message>
        <source>未知型号</source>
        <translation>unknown model</translation>
    </message>
    <message>
        <source>驱动器: </source>
        <translation>Drive: </translation>
    </message>
    <message>
        <source>目录:
  曲目  起始扇区  结束扇区  长度      类型
</source>
        <translation>Table of contents:
  Track     Start       End  Length    Type
</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>data</translation>
    </message>
    <message>
        <source>  导出区起始扇区 %d
</source>
        <translation>  Lead-out start sector %d
</translation>
    </message>
    <message>
        <source>已找到记录
</source>
        <translation>record found
</translation>
    </message>
    <message>
        <source>数据库中没有这张光盘
</source>
        <translation>disc not in database
</translation>
    </message>
    <message>
        <source>未校验</source>
        <translation>not checked</translation>
    </message>
    <message>
        <source>日志校验 (SHA-256): </source>
        <translation>Log checksum (SHA-256): </translation>
    </message>
    <message>
        <source>子通道</source>
        <translation>subchannel</translation>
    </message>
    <message>
        <source>目录 (驱动器未能报告子通道)</source>
        <translation>table of contents (the drive did not report the subchannel)</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>table of contents</translation>
    </message>
    <message>
        <source>
曲目 %d
</source>
        <translation>
Track %d
</translation>
    </message>
    <message>
        <source>  数据曲目，跳过
</source>
        <translation>  data track, skipped
</translation>
    </message>
    <message>
        <source>  文件: -
</source>
        <translation>  File: -
</translation>
    </message>
    <message>
        <source>  文件: </source>
        <translation>  File: </translation>
    </message>
    <message>
        <source>  长度: </source>
        <translation>  Length: </translation>
    </message>
    <message>
        <source>  间隙 (INDEX 00): </source>
        <translation>  Gap (INDEX 00): </translation>
    </message>
    <message>
        <source>  峰值: </source>
        <translation>  Peak: </translation>
    </message>
    <message>
        <source>  预加重: 有 (已去加重)
</source>
        <translation>  Pre-emphasis: yes (de-emphasised)
</translation>
    </message>
    <message>
        <source>  预加重: 有
</source>
        <translation>  Pre-emphasis: yes
</translation>
    </message>
    <message>
        <source>  复制 CRC: </source>
        <translation>  Copy CRC: </translation>
    </message>
    <message>
        <source>  测试 CRC: </source>
        <translation>  Test CRC: </translation>
    </message>
    <message>
        <source>  校验和: - (未完整读取)
</source>
        <translation>  Checksums: - (not read in full)
</translation>
    </message>
    <message>
        <source>  AccurateRip 结果: </source>
        <translation>  AccurateRip result: </translation>
    </message>
    <message>
        <source>  重读扇区: %d
  静音扇区: %d
</source>
        <translation>  Sectors read again: %d
  Sectors silenced: %d
</translation>
    </message>
    <message>
        <source>  失败原因: </source>
        <translation>  Failed because: </translation>
    </message>
    <message>
        <source>
隐藏音轨 (音轨1之前)
  文件: </source>
        <translation>
Hidden track (before track 1)
  File: </translation>
    </message>
    <message>
        <source>
所有曲目准确
</source>
        <translation>
All tracks accurate
</translation>
    </message>
    <message>
        <source>
未能确认准确的曲目: </source>
        <translation>
Tracks not proven accurate: </translation>
    </message>
    <message>
        <source>准确 (可信度 %d, v%d)</source>
        <translation>accurate (confidence %d, v%d)</translation>
    </message>
    <message>
        <source>不准确</source>
        <translation>not accurate</translation>
    </message>
    <message>
        <source>数据库中没有</source>
        <translation>not in database</translation>
    </message>
    <message>
        <source> 抓轨日志
日期: </source>
        <translation> rip log
Date: </translation>
    </message>
    <message>
        <source>元数据: </source>
        <translation>Metadata: </translation>
    </message>
    <message>
        <source>输出: 整轨映像, CUE: </source>
        <translation>Output: disc image, CUE: </translation>
    </message>
    <message>
        <source>读取模式: </source>
        <translation>Read mode: </translation>
    </message>
    <message>
        <source>
读取偏移: %d

</source>
        <translation>
Read offset: %d

</translation>
    </message>
    <message>
        <source>间隙来源: </source>
        <translation>Gaps from: </translation>
    </message>
    <message>
        <source>目录号 (MCN): </source>
        <translation>Catalogue number (MCN): </translation>
    </message>
</context>
<context>
    <name>RipOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown tag mode &apos;%1&apos; (id3v1, full)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--jobs needs a number from 1 to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--name cannot hold &apos;/&apos;: the files stay in the album folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--name cannot hold &apos;..&apos;: the files stay in the album folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--name knows %n (track number), %t (title), %a (singer), %A (album), %d (disc number) and %%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--name cannot hold a control character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--list-drives takes no other option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--device is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--offset takes a whole number of samples from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format names &apos;%1&apos; twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--release needs the number --list-releases gives a release</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown text conversion &apos;%1&apos; (t2s, s2t, s2tw, s2hk)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--release and --release-id exclude each other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--no-lookup leaves no release to list or choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format wav writes the whole disc as one image: it needs --image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: velbrin-rip -d DEVICE_OR_IMAGE -f %1[,...] -o DIR [-a NAME]
                   [--name TEMPLATE] [--tracks FILE] [--cue-encoding NAME]
                   [--lyrics] [-j N]
                   [--no-accuraterip] [--no-ctdb] [--no-lookups]
                   [--offset SAMPLES] [--test-and-copy] [--de-emphasis]
                   [--cover FILE] [--tags id3v1|full] [--lookup|--no-lookup]
                   [--release N|--release-id MBID] [--convert-text t2s|s2t|s2tw|s2hk]
                   [--gnudb-email ADDRESS] [--image]
       velbrin-rip --device DEVICE_OR_IMAGE --list-tracks [--cue-encoding NAME]
       velbrin-rip --device DEVICE_OR_IMAGE --list-releases [--gnudb-email ADDRESS]
       velbrin-rip --device IMAGE --verify [--no-accuraterip] [--no-ctdb]
       velbrin-rip --device DRIVE --find-offset
       velbrin-rip --list-drives

Rips every track of a CD (a device such as /dev/sr0, a .cue/.toc/.nrg disc
image, or an album image: a .cue sheet with its .ape/.flac/.wav/.wv/.tta
audio, or the audio file alone) into DIR/NAME/&lt;title&gt;.&lt;format&gt;, tagged with
title and singer. Text the disc or image carries (cue sheet, CD-Text) fills
the album and the tracks that --album and --tracks leave out.

  -d, --device PATH  the drive or image to rip
  -f, --format NAME[,NAME...]  %2 (mp3 at 256 kbit/s,
                   phone-mp3 at 64); several are written from one reading,
                   phone-mp3 beside mp3 into the album&apos;s 手机MP3 folder;
                   wav only with --image
  -o, --save DIR   the folder the album folder is made in; made too, with
                   its parents, when it is not there
  -a, --album NAME the album, which names the folder of the files
  --name TEMPLATE  how the files are named (default: the title alone):
                   %n track number (two digits), %t title, %a singer,
                   %A album, %d disc number, %% a percent sign; &quot;%n %t&quot;
                   gives &quot;01 Title&quot;. &quot;/&quot; and &quot;..&quot; are refused
  --tracks FILE    one UTF-8 line per track, &quot;title&lt;TAB&gt;singer&quot;; a track
                   without a line, or an empty field, keeps the disc&apos;s text
                   or else is named &quot;曲目N&quot; with no singer; a &quot;/&quot; in a
                   title is written as &quot;／&quot; in the file name only
  --cue-encoding NAME  read the disc&apos;s text in this encoding (GBK, BIG5,
                   UTF-8...) instead of the detected one
  --lyrics         fetch each track&apos;s .lrc lyrics file too
  -j, --jobs N     encode up to N tracks at once while the next ones are
                   read (default: one per processor core)
  --no-accuraterip do not look the disc up in the AccurateRip database
                   (its tracks are then not checked)
  --no-ctdb        do not check the disc against the CUETools database
  --no-lookups     neither of the two
  --de-emphasis    undo the 50/15 us pre-emphasis of the tracks the disc
                   flags as pre-emphasised before encoding them
  --image          write the whole disc as one file, DIR/NAME/NAME.flac,
                   .ape or .wav, with NAME.cue beside it (UTF-8, CRLF) and
                   the sheet embedded (a .wav has no place for the sheet
                   or tags: keep the .cue with it); the audio before
                   track 1 is kept in it. Not for mp3; --lyrics is ignored
  --verify         read every track for its checksums, convert nothing, and
                   print each track&apos;s AccurateRip verdict
  --offset SAMPLES the drive&apos;s read offset (AccurateRip&apos;s sign) instead of
                   the one stored for it; images are read at 0
  --test-and-copy  read each track twice and compare; sectors that differ
                   are read again, and a track that never agrees fails
  --find-offset    find the drive&apos;s read offset with a disc the AccurateRip
                   database knows, print it and store it for the drive
  --cover FILE     the album&apos;s cover picture (JPEG or PNG), saved in the
                   album folder as cover.jpg or cover.png; without it, an
                   album image&apos;s cover/folder/front.jpg/.png is used
  --tags full      (the default) a modern tag (ID3v2.3, Vorbis comments or
                   APEv2) with the full texts, track numbers, cover, lyrics
                   and ReplayGain; MP3 and APE files end with the GBK
                   ID3v1 block too, FLAC files are plain FLAC streams
  --tags id3v1     the GBK ID3v1 block alone, for old players (after the
                   last frame in FLAC files too)
  --lookup, --no-lookup  look the disc up in MusicBrainz, then GnuDB, or not
                   (default: for a drive, and for an image whose text
                   names no track). One release found fills what the
                   disc&apos;s text leaves empty; of several, none is used
                   unless chosen with --release
  --list-releases  print the releases found, one numbered line each; exit
                   status 2 when none was found
  --release N      use the Nth release of --list-releases: its text
                   replaces the disc&apos;s, its label, codes, MusicBrainz ids
                   and front cover go into the tags
  --release-id MBID  the same for the release of that MusicBrainz id
  --convert-text NAME  convert the disc&apos;s and the lookup&apos;s album, titles
                   and singers between Chinese scripts (OpenCC): t2s,
                   s2t, s2tw, s2hk; --album and --tracks stay as typed
  --gnudb-email ADDRESS  the address GnuDB is greeted with, kept for later
                   runs; without one GnuDB is not asked
  --list-tracks    print each track&apos;s number, length, title and singer,
                   and the text encoding; rips nothing
  --list-drives    print the CD drives, one per line
  --help, --version

Exit status: 0 every audio track written, 1 some track failed, 2 bad
arguments or refused input; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP
stopped the rip. With --verify: 0 every audio track accurate, 1 some track
unreadable, not accurate or not in the database, 2 bad arguments or input,
3 some track not checked (the database could not be asked).
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveFolderMaker</name>
    <message>
        <source>cannot make the save folder &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartConversion</name>
    <message>
        <source>无法写入保存目录“%1”，请检查它是否存在、可写并且还有空间</source>
        <translation>Cannot write in the save folder &apos;%1&apos;; please check that it exists, is writable and has room</translation>
    </message>
    <message>
        <source>无法写入临时目录“%1”，请检查它是否存在、可写并且还有空间</source>
        <translation>Cannot write in the temporary folder &apos;%1&apos;; please check that it exists, is writable and has room</translation>
    </message>
    <message>
        <source>专辑目录“%1”的名称太长，请缩短专辑名称</source>
        <translation>The album folder name &apos;%1&apos; is too long; please shorten the album name</translation>
    </message>
    <message>
        <source>无法写入专辑目录“%1”，请检查它是否是可写的目录并且还有空间</source>
        <translation>Cannot write in the album folder &apos;%1&apos;; please check that it is a writable folder and has room</translation>
    </message>
    <message>
        <source>第%1行和第%2行的标题会写入同一个文件，请修改其中一个标题</source>
        <translation>The titles of rows %1 and %2 would be written to the same file; please change one of them</translation>
    </message>
    <message>
        <source>请确保光驱中的是CD碟！</source>
        <translation>Please make sure the disc in the drive is an audio CD!</translation>
    </message>
    <message>
        <source>请至少选择一种转换方式。</source>
        <translation>Please choose at least one format.</translation>
    </message>
    <message>
        <source>请选择保存目录。</source>
        <translation>Please choose a save folder.</translation>
    </message>
    <message>
        <source>请填写专辑名称。</source>
        <translation>Please fill in the album name.</translation>
    </message>
    <message>
        <source>专辑名称不能是“.”或“..”，也不能含有“/”或控制字符，请修改专辑名称</source>
        <translation>The album name cannot be &apos;.&apos; or &apos;..&apos;, nor hold &apos;/&apos; or a control character; please change it</translation>
    </message>
    <message>
        <source>整轨映像只能选择一种转换方式。</source>
        <translation>A disc image takes one format only.</translation>
    </message>
    <message>
        <source>找不到编码模块“%1”，无法开始转换</source>
        <translation>The encoder module &apos;%1&apos; is missing; the conversion cannot start</translation>
    </message>
    <message>
        <source>（先前的副本，保留未动，本次未写入新文件）</source>
        <translation> (the earlier copy, left as it was; no new file was written this time)</translation>
    </message>
    <message>
        <source>WAV 只能用于整轨映像，分轨转换请选择 MP3、FLAC 或 APE。</source>
        <translation>WAV is for disc images only; for one file per track choose MP3, FLAC or APE.</translation>
    </message>
</context>
<context>
    <name>TrackFailure</name>
    <message>
        <source>有无法读取的扇区</source>
        <translation>unreadable sectors</translation>
    </message>
    <message>
        <source>无法写入临时文件</source>
        <translation>cannot write the temporary file</translation>
    </message>
    <message>
        <source>临时目录已满</source>
        <translation>the temporary folder is full</translation>
    </message>
    <message>
        <source>无法写入输出文件</source>
        <translation>cannot write the output file</translation>
    </message>
    <message>
        <source>编码失败</source>
        <translation>encoding failed</translation>
    </message>
    <message>
        <source>无法写入标签</source>
        <translation>cannot write the tags</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>文件名不允许</source>
        <translation>file name not allowed</translation>
    </message>
    <message>
        <source>名称太长</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>曲目太长</source>
        <translation>track too long</translation>
    </message>
    <message>
        <source>转换被中断</source>
        <translation>conversion interrupted</translation>
    </message>
    <message>
        <source>整轨映像缺少失败的曲目</source>
        <translation>the disc image lacks a failed track</translation>
    </message>
</context>
<context>
    <name>TrackList</name>
    <message>
        <source>cannot read the tracks file &apos;%1&apos;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the tracks file &apos;%1&apos; is larger than %2 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>longer than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
