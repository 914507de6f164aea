/*
 * Holds the two fixed usage texts as arrays of lines and joins each into one string on first use,
 * keeping that string for the rest of the process. The short text goes out through fileinformation
 * and the full one through helpinformation, both to whatever out() currently targets. inputerror
 * ties them together for bad input: it prints the message, shows the short text, then throws
 * RunStop, so a caller that reaches it never resumes at its next statement.
 */
#include "control/usage.h"

#include "control/errors.h"
#include "control/output.h"

namespace lumoro {

namespace {

// Each entry is one line without its line end; blanks at either end belong
// to the line.
const char* const shortlines[] = {
    "",
    "Lumoro is the command line tool. The user can run Lumoro straightforward with ",
    "following parameters:",
    "",
    "  $ lumoro -k <Length of k-mer> [options] -i1 <Input file1> [-i2 <Input file2>]",
    "",
    "",
    "If only a read file is used without mate pair, the parameter -i2 can be omitted.",
    "For example, if one library of single read file frag.fastq is used:",
    "  $ lumoro -k 40 -i1 frag.fastq",
    "",
    "If paired read files are used, file name of -i2 must correspond to -i1.",
    "",
    "For example, if one library of paired read files frag1.fq and frag2.fq is used:",
    "  $ lumoro -k 40 -i1 frag1.fq -i2 frag2.fq",
    "",
    "If two libraries of paired read files frag1.fq, frag2.fq, short1.fq and short2.fq ",
    "are used, where assume that frag1.fq corresponds to frag2.fq and short1.fq ",
    "corresponds to short2.fq:",
    "  $ lumoro -k 40 -i1 frag1.fq,short1.fq -i2 frag2.fq,short2.fq",
    "",
    "The file formats accepted by Lumoro are 'fasta' and 'fastq', which can be ",
    "distinguished by their filename extensions (.fa, .fasta, .fq, .fastq, .fatq).",
    "",
    "For more information, please type:",
    "  $ lumoro -h",
};

// The full help, shown for -h and -H. As with shortlines, each entry becomes exactly one output
// line, so the three empty entries at the end give three blank lines after the last text. Long
// entries are not wrapped here; they reach the console as one line each.
const char* const helplines[] = {
    "Lumoro is the command line tool. The user can run Lumoro straightforward with ",
    "following parameters:",
    "",
    "  $ lumoro -k <Length of k-mer> [options] -i1 <Input file1> [-i2 <Input file2>]",
    "",
    "1. A simple Lumoro example:",
    "",
    "To assemble a paired read files, type:",
    "  $ lumoro -k 40 -i1 frag1.fq -i2 frag2.fq",
    "",
    "It produces the following files:",
    "out_contig.fasta - contig prediction using reads information.",
    "out_scaffold.fasta - super contig prediction after scaffolding on mate-pair information.",
    "systemfile... - intermediate files that could be removed after execution.",
    "If the intermediate files are reserved, Lumoro could run faster from the intermediate result",
    " when rerun on the same inputs and -k and -p.",
    "",
    "First of all, we must define a parameter type, list:",
    "A list is a series of parameters more than two, which separated by ','.",
    "For example, a list of 3 integers: 3,5,7 and a list of two filenames: frag1.fastq,short1.fastq.",
    "",
    "  -k    [integer] (default 40)",
    "        Length of k-mer",
    "  -i1   [filename or list of filenames]",
    "        Input file1",
    "  -i2   [filename or list of filenames]",
    "        Input file2",
    "",
    "If paired read files are used, file name of -i2 must correspond to -i1.",
    "",
    "For example, if two libraries of paired read files frag1.fq, frag2.fq, short1.fq and short2.fq ",
    "are used, where assume that frag1.fq corresponds to frag2.fq and short1.fq ",
    "corresponds to short2.fq:",
    "  $ lumoro -k 40 -i1 frag1.fq,short1.fq -i2 frag2.fq,short2.fq",
    "",
    "If only a read file is used without mate pair, the parameter -i2 can be omitted.",
    "For example, if one library of single read file frag.fastq is used:",
    "  $ lumoro -k 40 -i1 frag.fastq",
    "",
    "The file formats accepted by Lumoro are 'fasta' and 'fastq', which can be ",
    "distinguished by their filename extensions (.fa, .fasta, .fq, .fastq, .fatq).",
    "",
    "2. Important and frequently used options:",
    "",
    "  -p    [integer] (default 1 and constrain to p < k)",
    "        Edit distance when clustering k-mers",
    "  -o    [filename] (default out)",
    "        the prefix of the Output file",
    "  -is   [integer or list of integers]",
    "        Insert sizes of fragment libraries, and the order must ",
    "        correspond to the input files.",
    "        For example, if two libraries of paired read files with insert ",
    "        size 180 and 3500 are used: frag1.fq, frag2.fq, short1.fq and ",
    "        short2.fq.",
    "          $ lumoro -k 40 -p 1 -is 180,3500 -i1 frag1.fq,short1.fq -i2 ",
    "            frag2.fq,short2.fq",
    "        If we omit -is, Lumoro would automatic estimate the insert size.",
    "        For example, if two libraries of paired read files with unknown ",
    "        insert size are used: frag1.fq, frag2.fq, short1.fq and ",
    "        short2.fq.",
    "          $ lumoro -k 40 -p 1 -i1 frag1.fq,short1.fq -i2 ",
    "            frag2.fq,short2.fq",
    "  -ss   [integer or list of integers] (default 5)",
    "        Sufficient support for scaffolding If there are multiple ",
    "        libraries, set it to a list of numbers and the order must ",
    "        correspond to the input files.",
    "        If there are multiple libraries with setting of an integer,   ",
    "        Lumoro may apply the same integer on all libraries.",
    "  -cs   [integer] (default 5)",
    "        Sufficient support for contig linking by a shorter k-mer ",
    "",
    "3. Advanced options:",
    "",
    "  -m    [integer] (default (k/2)+1 and constrain to m < k)",
    "        Minimum length of k-mer for contig linking by a shorter k-mer",
    "  -ml   [integer] (default 200)",
    "        Minimum length of contig before outputting",
    "  -sp   [fraction] (default 0.3 and constrain to 0<= sp <= 1)",
    "        Split coefficient to split node when containing several major consensus sequences",
    "  -hp   [fraction] (default 0.8 and constrain to 0<= hp <= 1)",
    "        Homogeneous coefficient of distribution of input reads ",
    "        If consider the input reads are pretty homogeneous, may set it ",
    "        to 1.0, if consider input reads are pretty heterogeneous, may ",
    "        set it to 0.6 or less.",
    "  -rp   [fraction] (default 0.0 and constrain to 0<= rp <= 1)",
    "        Repeating coefficient ",
    "        If set it to 0.0, Lumoro would not execute the process to ",
    "        resolve repeat. ",
    "        If set it greater than 0, Lumoro would resolve repeats acording ",
    "        to the condition given by rp and we usually set it to 0.8 if ",
    "        needed. ",
    "        Like hp, rp relates to the homogeneous situation in the repeat ",
    "        region. A higher rp gives a tighter condition to resolve repeat, ",
    "        a lower rp gives a looser condition to resolve repeat that would ",
    "        produce more errors.",
    "  -ie   [fraction] (default 0.01333333 and constrain to 0<= ie <= 1)",
    "        Background probability of sequencing error to a certain nucleic ",
    "        acid.",
    "        If consider the input reads are very accurate, may set it to  ",
    "        0.0.",
    "",
    "4. Flag arguments:",
    "",
    "  -t    [ ]",
    "        Executes pruning of tips and erroneous connections.",
    "  -f    [ ]",
    "        Gives an earlier execution of scaffolding on fragment read set ",
    "        before cleaning of contig with length less than ml.",
    "  -pm   [ ]",
    "        Gives an earlier execution of contig linking by a shorter k-mer ",
    "        before trim low-frequency edges.",
    "  -pr   [ ]",
    "        Gives an earlier execution of resolving repeats if rp greater ",
    "        than 0.0 before cleaning of contig with length less than ml.",
    "",
    "For example, to use the -f flag:",
    "  $ lumoro -k 40 -p 1 -i1 frag1.fq,short1.fq -i2 frag2.fq,short2.fq -ss 5 -cs 7 -f",
    "",
    "",
    "SEE ALSO",
    "",
    "For more information, please browse 'Test Case' of our Website.",
    "",
    "",
    "CONTACT INFORMATION",
    "",
    "We would like to hear your comments and suggestions. Please browse our Website or Email to us.",
    "  lumoro-dev@lists.lumoro.org",
    "",
    "",
    "",
};

// Joins the entries with a line end after every one, the last included: {"a", "", "b"} becomes
// "a\n\nb\n". N comes from the array's declared type, so the loop visits each entry, empty ones
// too, and a line added to either array needs no count changed anywhere.
template <std::size_t N>
std::string joinlines(const char* const (&lines)[N]) {
  std::string text;
  for (const char* line : lines) {
    // The entry is appended as it stands, so blanks at either end stay part of the line.
    text += line;
    text += '\n';
  }
  // Returned by value; both callers below store the result in a static, so each array is joined at
  // most once.
  return text;
}

}  // namespace

const std::string& shortusagetext() {
  // Built on the first call only. C++ runs this initialisation once even when several threads call
  // at the same time, and the returned reference stays valid until the process ends, so callers
  // may keep it.
  static const std::string text = joinlines(shortlines);
  return text;
}

const std::string& helptext() {
  // Same pattern as shortusagetext: the full text is joined once, then returned by reference on
  // every later call.
  static const std::string text = joinlines(helplines);
  return text;
}

// Writes the joined text as it stands. It already ends with a line end, so nothing is added here.
// Used on its own and as the middle step of inputerror.
void fileinformation() { out().write(shortusagetext()); }

// Writes the full help the same way; unlike inputerror, it returns normally.
void helpinformation() { out().write(helptext()); }

// The one-message form passes the same text both as the console line and as the report carried by
// the thrown RunStop.
void inputerror(const std::string& message) { inputerror(message, message); }

// The order matters. The message comes first so that it reads above the usage text, the usage
// follows, and the throw comes last because nothing after it runs.
void inputerror(const std::string& message, const std::string& report) {
  out().print(message);
  fileinformation();
  // RunStop carries `report`, which may differ from the message already printed. Whoever catches
  // it decides what becomes of the run.
  throw RunStop(report);
}

}  // namespace lumoro
