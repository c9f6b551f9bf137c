<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlbumImage</name>
    <message>
        <source>找不到CUE所指的音频文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLAC文件的CUESHEET不是CD的：音轨%1的位置不在整帧上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据损坏（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解码失败（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是CD音频：%1 Hz、%2声道（只接受44100 Hz立体声）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是CD音频：%1位采样（只接受16位）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在第%1个采样处%2：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法作为音频打开：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取其中的音频：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其中没有音频流</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1是有损格式：转换出的音轨保留它的损失</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有%1的解码器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法启动解码器：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转后无法确定位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在第%1个采样处%2，无法确定损坏的长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少一段音频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在第%1个采样处%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解码失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨1之前有%1秒不是静音的音频（隐藏音轨），转换时会另存为“00 专辑名 (hidden)”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨1之前有%1秒不是静音的音频（隐藏音轨），不足一秒，不会被转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行：音轨%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的INDEX不属于任何FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的INDEX %2（%3）超出了“%4”的音频（长%5又%6个采样）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CUE中没有音轨</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1没有INDEX 01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1与前一音轨相距不到一个扇区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1没有音频：它从最后一个文件的末尾开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取CUE文件：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CUE文件太大（超过1 MiB），不是CUE：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1中的CUE：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1中的CUE有多个FILE，无法对应这一个文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>比文件头给出的长度少%1个采样</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2；%3至%4的音频无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2；从%3起的音频无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件提前结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlbumImageDrive</name>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchCommand</name>
    <message>
        <source>not a folder: %1</source>
        <translation>不是文件夹：%1</translation>
    </message>
    <message>
        <source>--save needs an existing folder: %1</source>
        <translation>--save 需要一个已存在的文件夹：%1</translation>
    </message>
</context>
<context>
    <name>BatchLibrary</name>
    <message>
        <source>“%1”不能作为文件夹名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 与 %2 都会写入 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：无法读取（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：有多个 CUE 文件指向它（%2）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchOptions</name>
    <message>
        <source>--batch needs at least one folder</source>
        <translation>--batch 至少需要一个文件夹</translation>
    </message>
    <message>
        <source>--save is required</source>
        <translation>必须指定 --save</translation>
    </message>
    <message>
        <source>--format is required (%1)</source>
        <translation>必须指定 --format（%1）</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; with --batch</source>
        <translation>--batch 不接受选项“%1”</translation>
    </message>
    <message>
        <source>unknown layout &apos;%1&apos; (artist-album, mirror)</source>
        <translation>未知的目录结构“%1”（artist-album、mirror）</translation>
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
        <translation>用法：velbrin-rip --batch 目录... --save 输出目录 --format %1
                   [--layout artist-album|mirror] [--jobs N] [--dry-run]
                   [--tags id3v1|full] [--no-accuraterip] [--no-ctdb] [--no-lookups]
                   [--no-lookup]

转换在这些文件夹中找到的每个整轨映像（CUE 及其音频，或自带 CUE 的音频
文件），每个写入各自的文件夹：输出目录/&lt;专辑歌手&gt; - &lt;专辑&gt;/（套装中的一张
碟在其下的 CD&lt;n&gt;/ 中）；使用 --layout mirror 时，在输出目录下沿用来源的
文件夹结构。文件夹中的清单与来源和设置相符时跳过；来源或设置有变化时
重新转换。--jobs 是所有专辑的编码器共用的线程数（默认：每个处理器核心
一个）。--dry-run 只显示找到的专辑和问题，不写入任何文件。总结会显示出来，
并写入 输出目录/velbrin-batch.log。每张专辑都用 AccurateRip 和 CUETools
数据库校验（--no-accuraterip、--no-ctdb，--no-lookups 两者都不），CUE 中
没有音轨名的专辑在 MusicBrainz 和 GnuDB 中查询，只找到一个版本时用它填写
标签（--no-lookup：不查询）。所有专辑依次询问每个服务，遵守它的速度限制。

退出状态：0 所有专辑完成或跳过，1 有专辑失败或发现问题，2 参数错误或
两张专辑对应同一个文件夹。
</translation>
    </message>
    <message>
        <source>--batch writes a file per track; wav is for --image only</source>
        <translation>--batch 为每个音轨写一个文件；wav 只能用于 --image</translation>
    </message>
</context>
<context>
    <name>BatchProgress</name>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>专辑 %1/%2  音轨 %3  %4 张/分钟  剩余 %5</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchRun</name>
    <message>
        <source>已停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第 %1 轨：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>问题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 张专辑：完成 %2，已跳过 %3，失败 %4；问题 %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>专辑</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChineseScriptConverter</name>
    <message>
        <source>无法载入繁简转换表：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Conversion</name>
    <message>
        <source>未能下载封面：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>驱动器无法读取音轨1之前的音频，隐藏音轨未能保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionLog</name>
    <message>
        <source>失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionQueue</name>
    <message>
        <source>已停止</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CoverImage</name>
    <message>
        <source>图片太大（最多16000000字节）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>封面图片%1：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是JPEG或PNG图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存封面%1：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CtdbVerdict</name>
    <message>
        <source>CTDB: 准确 (可信度 %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CTDB: 准确 (可信度 %1, 偏移 %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CTDB: 不符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CTDB: 数据库中没有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CTDB: 未校验</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CueSheet</name>
    <message>
        <source>CUE 第 %1 行：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨 %1 没有 INDEX 01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整个CUE中没有音轨（TRACK）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE 缺少文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE 超过 99 个：一张CD最多有 99 个音轨</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TRACK 缺少音轨号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TRACK 的音轨号无效：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TRACK 缺少类型（如 AUDIO）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨号应为 %1，却是 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨超过 99 个：一张CD最多有 99 个音轨</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 不在任何 TRACK 之内</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 缺少编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 的编号无效：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 缺少时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式无效：%1（应为 分:秒:帧）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 时间早于同一文件中的前一个 INDEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨长度为零：与前一音轨的 INDEX 01 相同</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX %1 早于它前面的 INDEX，已忽略</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX %1 晚于下一音轨的开始，已忽略</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨的第一个 INDEX 应为 00 或 01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDEX 应为 %1，却是 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 不在任何 TRACK 之内</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 的时间无效（应为 分:秒:帧）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨 %1 是数据轨，已跳过</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceLayer</name>
    <message>
        <source>找不到光驱或CD映像文件“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法访问“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”是文件夹，不是光驱或CD映像文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”既不是光驱，也不是CD映像文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是普通文件，无法读取其中的音频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法作为CD映像打开“%1”</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiscImage</name>
    <message>
        <source>光盘上没有音频音轨，无法写成整轨映像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音轨%1是夹在音频音轨之间的数据轨，无法写成一个整轨映像，请改为分轨转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP3 是有损格式，不能写成整轨映像，请选择 FLAC、APE 或 WAV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiscLookup</name>
    <message>
        <source>（缓存）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusicBrainz：找到 %1 个版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>；</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB：找到 %1 个条目</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriveMessages</name>
    <message>
        <source>您的系统中没有发现光驱，请检查</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请把CD碟插入光驱，如果已经插入，请检查CD的完好性</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriveOffset</name>
    <message>
        <source>an image has no drive to keep the offset for; images are read at 0</source>
        <translation>映像没有可以记住偏移的光驱；映像总是以偏移 0 读取</translation>
    </message>
    <message>
        <source>the drive does not say who made it: the offset cannot be kept for it; give it with --offset</source>
        <translation>光驱没有报告厂商和型号，无法为它记住偏移；请用 --offset 指定</translation>
    </message>
    <message>
        <source>stored for %1</source>
        <translation>已为 %1 保存</translation>
    </message>
    <message>
        <source>the disc has no audio tracks to find the offset with</source>
        <translation>光盘上没有可用来测定偏移的音频音轨</translation>
    </message>
    <message>
        <source>the AccurateRip database does not know this disc; try another</source>
        <translation>AccurateRip 数据库中没有这张光盘，请换一张试试</translation>
    </message>
    <message>
        <source>the AccurateRip database could not be asked: %1</source>
        <translation>无法查询 AccurateRip 数据库：%1</translation>
    </message>
    <message>
        <source>no offset within %1 samples either way matches the database</source>
        <translation>前后 %1 个采样之内没有与数据库相符的偏移</translation>
    </message>
</context>
<context>
    <name>ImageOpening</name>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibraryScan</name>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LookupContext</name>
    <message>
        <source>%1 答复出错（HTTP %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 地址无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 未及时答复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 答复过长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 转向次数过多</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已取消查询 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 答复不完整</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LookupFailure</name>
    <message>
        <source>未查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库地址无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接数据库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库未完整答复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库答复出错</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库记录损坏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>see velbrin-rip --help</source>
        <translation>详见 velbrin-rip --help</translation>
    </message>
</context>
<context>
    <name>MetadataLookup</name>
    <message>
        <source>未设置 GnuDB 所需的电子邮件地址，未查询 GnuDB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB 电子邮件地址无效，未查询 GnuDB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光盘目录无效，无法查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB 答复无法解析</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB 中没有这张光盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB 答复出错（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GnuDB 条目无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusicBrainz 中没有这张光盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusicBrainz 拒绝了查询（HTTP 400）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusicBrainz 繁忙，多次重试未果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusicBrainz 答复无法解析</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModernTagWriter</name>
    <message>
        <source>no tag for this kind of file</source>
        <translation>这种文件没有可写的标签</translation>
    </message>
    <message>
        <source>TagLib could not save the tag</source>
        <translation>TagLib 未能保存标签</translation>
    </message>
    <message>
        <source>TagLib cannot open the file as MP3</source>
        <translation>TagLib 无法把文件作为 MP3 打开</translation>
    </message>
    <message>
        <source>TagLib cannot open the file as FLAC</source>
        <translation>TagLib 无法把文件作为 FLAC 打开</translation>
    </message>
    <message>
        <source>TagLib cannot open the file as APE</source>
        <translation>TagLib 无法把文件作为 APE 打开</translation>
    </message>
    <message>
        <source>unknown format</source>
        <translation>未知的格式</translation>
    </message>
</context>
<context>
    <name>ProgressPrinter</name>
    <message>
        <source>encoding %1%</source>
        <translation>编码中 %1%</translation>
    </message>
    <message>
        <source>reading  %1%</source>
        <translation>读取中 %1%</translation>
    </message>
    <message>
        <source>waiting to encode</source>
        <translation>等待编码</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>已跳过</translation>
    </message>
    <message>
        <source>track %1/%2</source>
        <translation>音轨 %1/%2</translation>
    </message>
</context>
<context>
    <name>ReadMode</name>
    <message>
        <source>安全</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>突发</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Release</name>
    <message>
        <source>第 %1/%2 张</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReleaseLookup</name>
    <message>
        <source>正在查询光盘信息（MusicBrainz、GnuDB）……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有第 %1 个版本：共找到 %2 个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找到的版本中没有 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找到 %1 个版本，未使用其中任何一个：用 --list-releases 查看，再用 --release N 选择</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RipCommand</name>
    <message>
        <source>unknown text encoding &apos;%1&apos;</source>
        <translation>未知的文字编码“%1”</translation>
    </message>
    <message>
        <source>pre-emphasis (de-emphasised)</source>
        <translation>预加重（已去加重）</translation>
    </message>
    <message>
        <source>pre-emphasis</source>
        <translation>预加重</translation>
    </message>
    <message>
        <source>done   </source>
        <translation>完成</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>failed </source>
        <translation>失败</translation>
    </message>
    <message>
        <source>file  </source>
        <translation>文件</translation>
    </message>
    <message>
        <source>lyrics</source>
        <translation>歌词</translation>
    </message>
    <message>
        <source>none found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>%1 done, %2 failed, %3 skipped</source>
        <translation>完成 %1，失败 %2，跳过 %3</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>（在 %1 中）</translation>
    </message>
    <message>
        <source>the rip log %1 was not written: %2</source>
        <translation>未能写入抓轨日志%1：%2</translation>
    </message>
    <message>
        <source>%1: no audio track to verify</source>
        <translation>%1：没有可校验的音频音轨</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>copy CRC</source>
        <translation>复制 CRC</translation>
    </message>
    <message>
        <source>stopped by SIG%1: the tracks done are kept, nothing partial or temporary is left</source>
        <translation>已被 SIG%1 停止：已完成的音轨保留，没有留下不完整的文件或临时文件</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RipLog</name>
    <message>
        <source>映像: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知型号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>驱动器: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录:
  曲目  起始扇区  结束扇区  长度      类型
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  导出区起始扇区 %d
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已找到记录
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库中没有这张光盘
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志校验 (SHA-256): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>子通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录 (驱动器未能报告子通道)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
曲目 %d
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  数据曲目，跳过
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  文件: -
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  文件: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  长度: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  间隙 (INDEX 00): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  峰值: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  预加重: 有 (已去加重)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  预加重: 有
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  复制 CRC: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  测试 CRC: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  校验和: - (未完整读取)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  AccurateRip 结果: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  重读扇区: %d
  静音扇区: %d
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  失败原因: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
隐藏音轨 (音轨1之前)
  文件: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
所有曲目准确
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
未能确认准确的曲目: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>准确 (可信度 %d, v%d)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不准确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库中没有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 抓轨日志
日期: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>元数据: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出: 整轨映像, CUE: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取模式: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
读取偏移: %d

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>间隙来源: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录号 (MCN): </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RipOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 需要一个值</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos; (%2)</source>
        <translation>未知的格式“%1”（%2）</translation>
    </message>
    <message>
        <source>unknown tag mode &apos;%1&apos; (id3v1, full)</source>
        <translation>未知的标签方式“%1”（id3v1、full）</translation>
    </message>
    <message>
        <source>--jobs needs a number from 1 to %1</source>
        <translation>--jobs 需要 1 到 %1 之间的数字</translation>
    </message>
    <message>
        <source>--name cannot hold &apos;/&apos;: the files stay in the album folder</source>
        <translation>--name 不能含有“/”：文件只能写在专辑目录中</translation>
    </message>
    <message>
        <source>--name cannot hold &apos;..&apos;: the files stay in the album folder</source>
        <translation>--name 不能含有“..”：文件只能写在专辑目录中</translation>
    </message>
    <message>
        <source>--name knows %n (track number), %t (title), %a (singer), %A (album), %d (disc number) and %%</source>
        <translation>--name 只认得 %n（曲目号）、%t（标题）、%a（歌手）、%A（专辑）、%d（碟号）和 %%</translation>
    </message>
    <message>
        <source>--name cannot hold a control character</source>
        <translation>--name 不能含有控制字符</translation>
    </message>
    <message>
        <source>--list-drives takes no other option</source>
        <translation>--list-drives 不能与其他选项同用</translation>
    </message>
    <message>
        <source>--device is required</source>
        <translation>必须指定 --device</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>未知的选项“%1”</translation>
    </message>
    <message>
        <source>--offset takes a whole number of samples from %1 to %2</source>
        <translation>--offset 需要 %1 到 %2 之间的整数（采样数）</translation>
    </message>
    <message>
        <source>--format names &apos;%1&apos; twice</source>
        <translation>--format 两次指定了“%1”</translation>
    </message>
    <message>
        <source>--release needs the number --list-releases gives a release</source>
        <translation>--release 需要 --list-releases 给出的版本编号</translation>
    </message>
    <message>
        <source>unknown text conversion &apos;%1&apos; (t2s, s2t, s2tw, s2hk)</source>
        <translation>未知的文字转换“%1”（t2s、s2t、s2tw、s2hk）</translation>
    </message>
    <message>
        <source>--release and --release-id exclude each other</source>
        <translation>--release 与 --release-id 不能同用</translation>
    </message>
    <message>
        <source>--no-lookup leaves no release to list or choose</source>
        <translation>指定了 --no-lookup，就没有可以列出或选择的版本</translation>
    </message>
    <message>
        <source>--format wav writes the whole disc as one image: it needs --image</source>
        <translation>--format wav 把整张光盘写成一个映像文件，需要同时使用 --image</translation>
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
        <translation>用法：velbrin-rip -d 光驱或映像 -f %1[,...] -o 目录 [-a 名称]
                   [--name 模板] [--tracks 文件] [--cue-encoding 编码]
                   [--lyrics] [-j N]
                   [--no-accuraterip] [--no-ctdb] [--no-lookups]
                   [--offset 采样数] [--test-and-copy] [--de-emphasis]
                   [--cover 文件] [--tags id3v1|full] [--lookup|--no-lookup]
                   [--release N|--release-id MBID] [--convert-text t2s|s2t|s2tw|s2hk]
                   [--gnudb-email 地址] [--image]
      velbrin-rip --device 光驱或映像 --list-tracks [--cue-encoding 编码]
      velbrin-rip --device 光驱或映像 --list-releases [--gnudb-email 地址]
      velbrin-rip --device 映像 --verify [--no-accuraterip] [--no-ctdb]
      velbrin-rip --device 光驱 --find-offset
      velbrin-rip --list-drives

把一张CD的每个音轨（光驱如 /dev/sr0，.cue/.toc/.nrg 光盘映像，或整轨映像：
.cue 及其 .ape/.flac/.wav/.wv/.tta 音频，或单独的音频文件）转换为
目录/名称/&lt;标题&gt;.&lt;格式&gt;，并写入标题和歌手。光盘或映像自带的文字（CUE、
CD-Text）补上 --album 和 --tracks 没有给出的专辑名和音轨。

  -d, --device 路径   要转换的光驱或映像
  -f, --format 格式[,格式...]  %2（mp3 为 256 kbit/s，phone-mp3 为
                   64 kbit/s）；一次读取可写出多种格式，与 mp3 同时选择时
                   phone-mp3 写入专辑中的“手机MP3”文件夹；wav 只能与 --image 同用
  -o, --save 目录    在其中建立专辑目录的文件夹；不存在时连同上级目录一并创建
  -a, --album 名称   专辑名，即存放文件的文件夹名
  --name 模板        文件的命名方式（默认只用标题）：%n 曲目号（两位），
                   %t 标题，%a 歌手，%A 专辑，%d 碟号，%% 百分号；
                   &quot;%n %t&quot; 得到 &quot;01 标题&quot;。不接受“/”和“..”
  --tracks 文件      每个音轨一行 UTF-8 文本，“标题&lt;TAB&gt;歌手”；没有对应行或
                   字段为空的音轨沿用光盘的文字，否则命名为“曲目N”、不填歌手；
                   标题中的“/”只在文件名中写作“／”
  --cue-encoding 编码  用这种编码（GBK、BIG5、UTF-8……）读取光盘的文字，
                   而不用检测出的编码
  --lyrics         同时下载每个音轨的 .lrc 歌词文件
  -j, --jobs N     读取后面音轨的同时，最多同时编码 N 个音轨
                   （默认：每个处理器核心一个）
  --no-accuraterip 不在 AccurateRip 数据库中查询这张光盘
                   （音轨因此不作校验）
  --no-ctdb        不用 CUETools 数据库校验这张光盘
  --no-lookups     两者都不查询
  --de-emphasis    对光盘标明有预加重的音轨，编码前去除 50/15 us 预加重
  --image          把整张光盘写成一个文件：目录/名称/名称.flac、.ape 或 .wav，
                   旁边是 名称.cue（UTF-8，CRLF），并嵌入CUE（.wav 无处存放
                   CUE 和标签，请与 .cue 一起保存）；音轨1之前的音频也保留在
                   其中。不能用于 mp3；忽略 --lyrics
  --verify         读取每个音轨以计算校验和，不转换任何文件，
                   并显示每个音轨的 AccurateRip 结果
  --offset 采样数    光驱的读取偏移（按 AccurateRip 的正负号），代替为它保存的
                   偏移；映像总是以 0 读取
  --test-and-copy  每个音轨读取两次并比较；不一致的扇区重新读取，
                   始终不一致的音轨失败
  --find-offset    用 AccurateRip 数据库中有记录的光盘测定光驱的读取偏移，
                   显示并为该光驱保存
  --cover 文件       专辑封面图片（JPEG 或 PNG），以 cover.jpg 或 cover.png
                   保存在专辑目录中；未指定时使用整轨映像旁的
                   cover/folder/front.jpg/.png
  --tags full      （默认）现代标签（ID3v2.3、Vorbis 注释或 APEv2），含完整
                   文字、曲目号、封面、歌词和 ReplayGain；MP3 和 APE 文件末尾
                   另有 GBK 编码的 ID3v1 标签，FLAC 文件是标准的 FLAC 流
  --tags id3v1     只写 GBK 编码的 ID3v1 标签，供老式播放器使用
                   （FLAC 文件也写在最后一帧之后）
  --lookup, --no-lookup  在 MusicBrainz、再在 GnuDB 中查询这张光盘，或不查询
                   （默认：光驱查询，文字中没有音轨名的映像也查询）。只找到
                   一个版本时，用它补上光盘文字中空缺的部分；找到多个时，
                   除非用 --release 选择，否则一个也不用
  --list-releases  显示找到的版本，每个一行并编号；一个也没有找到时
                   退出状态为 2
  --release N      使用 --list-releases 中的第 N 个版本：它的文字代替光盘的
                   文字，它的厂牌、编号、MusicBrainz 标识和封面写入标签
  --release-id MBID  同上，用 MusicBrainz 标识指定版本
  --convert-text 方式  在简繁体之间转换光盘和查询所得的专辑名、标题和歌手
                   （OpenCC）：t2s、s2t、s2tw、s2hk；--album 和 --tracks
                   保持原样
  --gnudb-email 地址  向 GnuDB 问候时使用的地址，保存供以后使用；
                   没有地址时不查询 GnuDB
  --list-tracks    显示每个音轨的编号、长度、标题和歌手，以及文字编码；
                   不转换任何文件
  --list-drives    显示所有CD光驱，每行一个
  --help, --version

退出状态：0 所有音频音轨都已写出，1 有音轨失败，2 参数错误或输入被拒绝；
SIGINT、SIGTERM 或 SIGHUP 停止转换时为 130、143 或 129。使用 --verify 时：
0 所有音频音轨准确，1 有音轨无法读取、不准确或数据库中没有，2 参数或输入
错误，3 有音轨未校验（无法查询数据库）。
</translation>
    </message>
</context>
<context>
    <name>SaveFolderMaker</name>
    <message>
        <source>cannot make the save folder &apos;%1&apos;: %2</source>
        <translation>无法创建保存目录“%1”：%2</translation>
    </message>
</context>
<context>
    <name>StartConversion</name>
    <message>
        <source>无法写入保存目录“%1”，请检查它是否存在、可写并且还有空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入临时目录“%1”，请检查它是否存在、可写并且还有空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>专辑目录“%1”的名称太长，请缩短专辑名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入专辑目录“%1”，请检查它是否是可写的目录并且还有空间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1行和第%2行的标题会写入同一个文件，请修改其中一个标题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请确保光驱中的是CD碟！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请至少选择一种转换方式。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择保存目录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请填写专辑名称。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>专辑名称不能是“.”或“..”，也不能含有“/”或控制字符，请修改专辑名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整轨映像只能选择一种转换方式。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到编码模块“%1”，无法开始转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（先前的副本，保留未动，本次未写入新文件）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WAV 只能用于整轨映像，分轨转换请选择 MP3、FLAC 或 APE。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackFailure</name>
    <message>
        <source>有无法读取的扇区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入临时文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>临时目录已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入输出文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编码失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名不允许</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称太长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曲目太长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换被中断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整轨映像缺少失败的曲目</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackList</name>
    <message>
        <source>cannot read the tracks file &apos;%1&apos;: %2</source>
        <translation>无法读取曲目文件“%1”：%2</translation>
    </message>
    <message>
        <source>the tracks file &apos;%1&apos; is larger than %2 bytes</source>
        <translation>曲目文件“%1”超过 %2 字节</translation>
    </message>
    <message>
        <source>longer than %1 bytes</source>
        <translation>超过 %1 字节</translation>
    </message>
    <message>
        <source>not UTF-8 text</source>
        <translation>不是 UTF-8 文本</translation>
    </message>
</context>
</TS>
